#pragma once

#include <vector>

class QWidget;

namespace data { class Recordset; }

namespace common {

// A record window that lends the recordset it stands on, so that a part of
// the program beside it can work on the same row of the database (the
// other user of "Šta baza vidi"). The window keeps its own behaviour.
class RecordHost {
 public:
  RecordHost();
  virtual ~RecordHost();
  RecordHost(const RecordHost&) = delete;
  RecordHost& operator=(const RecordHost&) = delete;

  // The window's top-level widget; null while the window is not loaded.
  virtual QWidget* HostWindow() const = 0;
  // The recordset the window holds; null when it holds none.
  virtual data::Recordset* HeldRecordset() const = 0;

  // Every host of the program, in the order they were made.
  static const std::vector<RecordHost*>& All();
};

}  // namespace common
