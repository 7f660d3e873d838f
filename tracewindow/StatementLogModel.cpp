/*
 * Maps table rows to event numbers in the log and tells the view about changes only in Sync and
 * Clear. The shown range runs from shownFirst_ up to but not including shownEnd_, with one extra
 * row on top once shownDropped_ is above zero. The log may move on between two Syncs, so rows are
 * counted from these three numbers and never from the log itself, while texts are fetched by event
 * number when asked for.
 */
#include "tracewindow/StatementLogModel.h"

#include <QColor>
#include <QPalette>
#include <QApplication>

namespace tracewindow {

StatementLogModel::StatementLogModel(EventLog& log, QObject* parent) : QAbstractTableModel(parent), log_(log) {
  const EventLog::Held held = log_.HeldEvents();
  // Starts with no rows; if the log already holds events, the first Sync sees held.first below
  // shownFirst_ and resets to show them.
  shownFirst_ = shownEnd_ = held.end;
}

int StatementLogModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(shownEnd_ - shownFirst_) + DroppedRows();
}

int StatementLogModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kLogColumns; }

// Null for the dropped row, which has no event. With that row present and shownFirst_ at 500, row
// 3 is event 502. The result points at the single cached row, so asking for another row overwrites
// it.
const StatementLogModel::CachedRow* StatementLogModel::Row(int row) const {
  if (row < DroppedRows()) return nullptr;
  const std::uint64_t number = shownFirst_ + static_cast<std::uint64_t>(row - DroppedRows());
  // A missing event leaves the cached number at UINT64_MAX, so the next request asks the log
  // again.
  if (cached_.number != number) {
    const std::optional<data::trace::Event> event = log_.At(number);
    cached_ = CachedRow{};
    if (!event) return &cached_;  // dropped since the last Sync: blank until the view hears of it
    cached_.number = number;
    cached_.texts = LogRow(*event);
    cached_.light = ShownLight(*event);
  }
  return &cached_;
}

LogRowTexts StatementLogModel::RowTexts(int row) const {
  if (row < DroppedRows()) return DroppedRow(shownDropped_, log_.Capacity());
  return Row(row)->texts;
}

QVariant StatementLogModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() >= kLogColumns) return {};
  const bool dropped = index.row() < DroppedRows();
  switch (role) {
    case Qt::DisplayRole: {
      // A cell shows one line of a few hundred letters at most; laying out a
      // batch's whole statement in every cell on screen would make each
      // paint slow. The whole text is in the tool tip and below the log.
      // A copy, not a reference: the dropped row's texts are made for this call.
      const QString text = Row(index.row()) ? Row(index.row())->texts[index.column()]
                                            : DroppedRow(shownDropped_, log_.Capacity())[index.column()];
      if (text.size() <= kShownLetters) return text;
      return QString(text.left(kShownLetters) + QChar(0x2026));
    }
    case Qt::ToolTipRole:
      if (index.column() != kSql && index.column() != kOutcome) return {};
      return RowTexts(index.row())[index.column()];
    case Qt::ForegroundRole:
      // `dropped` must be tested first: Row returns null for that row.
      if (dropped || Row(index.row())->light) return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
      return {};
    case Qt::TextAlignmentRole:
      if (index.column() == kRows || index.column() == kDuration)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
  }
}

QVariant StatementLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kLogColumns) return {};
  return LogColumnTitles()[section];
}

std::uint64_t StatementLogModel::Sync() {
  const EventLog::Held held = log_.HeldEvents();
  // Shown and held events share no row, or the log's numbers went back, so step-by-step changes
  // cannot describe the move.
  if (held.first > shownEnd_ || held.dropped < shownDropped_ || held.first < shownFirst_) {
    beginResetModel();
    const std::uint64_t gone = held.first > shownFirst_ ? held.first - shownFirst_ : 0;
    shownFirst_ = held.first;
    shownEnd_ = held.end;
    shownDropped_ = held.dropped;
    cached_ = CachedRow{};
    endResetModel();
    return gone;
  }
  // The dropped row goes in before any removal, because the removal below counts its rows from
  // beneath it.
  if (held.dropped > 0 && shownDropped_ == 0) {
    beginInsertRows({}, 0, 0);
    shownDropped_ = held.dropped;
    endInsertRows();
  } else if (held.dropped != shownDropped_) {
    shownDropped_ = held.dropped;
    emit dataChanged(index(0, 0), index(0, kLogColumns - 1));
  }
  const std::uint64_t gone = held.first - shownFirst_;
  // From shownFirst_ 100 to held.first 103 under a dropped row, rows 1 to 3 go. Each number
  // changes between its begin and end call, as rowCount is computed from it.
  if (gone > 0) {
    const int top = DroppedRows();
    beginRemoveRows({}, top, top + static_cast<int>(gone) - 1);
    shownFirst_ = held.first;
    endRemoveRows();
  }
  if (held.end > shownEnd_) {
    const int last = rowCount();
    beginInsertRows({}, last, last + static_cast<int>(held.end - shownEnd_) - 1);
    shownEnd_ = held.end;
    endInsertRows();
  }
  return gone;
}

// The held range is read again after clearing, since the log decides which numbers come next; the
// cached row goes too, so no cleared text is shown.
void StatementLogModel::Clear() {
  beginResetModel();
  log_.Clear();
  const EventLog::Held held = log_.HeldEvents();
  shownFirst_ = held.first;
  shownEnd_ = held.end;
  shownDropped_ = held.dropped;
  cached_ = CachedRow{};
  endResetModel();
}

}  // namespace tracewindow
