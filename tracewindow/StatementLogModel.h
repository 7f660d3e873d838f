#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <optional>

#include "tracewindow/EventLog.h"
#include "tracewindow/LogRow.h"

namespace tracewindow {

// The log as a table: one row per event held, oldest at the top, and before
// them a row saying how many older ones dropped off. It tells its view of
// new and dropped events only when Sync is called (on the GUI thread), so
// events arriving in a burst cost the view one update, and it makes the
// texts of a row only when the view asks for that row.
class StatementLogModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit StatementLogModel(EventLog& log, QObject* parent = nullptr);

  static constexpr int kShownLetters = 240;  // of a cell; the rest only in its tool tip

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Brings the rows up to what the log holds; returns how many rows left the top.
  std::uint64_t Sync();
  void Clear();

  bool HasDroppedRow() const noexcept { return shownDropped_ > 0; }
  // The texts of a row as shown; the same for the clipboard and a saved log.
  LogRowTexts RowTexts(int row) const;

 private:
  struct CachedRow {
    std::uint64_t number = UINT64_MAX;
    LogRowTexts texts;
    bool light = false;
  };
  const CachedRow* Row(int row) const;
  int DroppedRows() const noexcept { return HasDroppedRow() ? 1 : 0; }

  EventLog& log_;
  std::uint64_t shownFirst_ = 0, shownEnd_ = 0, shownDropped_ = 0;
  // The view asks for a row's cells one after another: make its texts once.
  mutable CachedRow cached_;
};

}  // namespace tracewindow
