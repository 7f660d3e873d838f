#pragma once

#include <functional>
#include <map>
#include <vector>

class QWidget;

namespace data { class Recordset; }

namespace common {

// A window whose recordset's rows may fail to be sent because another
// writer changed them, and whose conflicts can be settled from outside it
// (the conflicts panel). The window keeps its own behaviour; it only lends
// its recordset, shows its current row again when asked, and tells whoever
// listens when its rows may have changed.
class ConflictHost {
 public:
  ConflictHost();
  virtual ~ConflictHost();
  ConflictHost(const ConflictHost&) = delete;
  ConflictHost& operator=(const ConflictHost&) = delete;

  // The window's top-level widget, to tell which host stands in front; null
  // while the window is not loaded.
  virtual QWidget* HostWindow() const = 0;
  // The recordset the window holds; null when it holds none.
  virtual data::Recordset* HeldRecordset() const = 0;
  // Shows the current row as the window's own navigation does after a move.
  virtual void ShowCurrentRowAgain() = 0;

  using Listener = std::function<void()>;
  // Told after every send the window tries, whether or not it succeeded,
  // after it reads its rows afresh, and when it unloads.
  int AddRowsListener(Listener listener);
  void RemoveRowsListener(int id);

  // Every host of the program, in the order they were made.
  static const std::vector<ConflictHost*>& All();

 protected:
  void RowsMayHaveChanged();

 private:
  std::map<int, Listener> listeners_;
  int nextListener_ = 0;
};

}  // namespace common
