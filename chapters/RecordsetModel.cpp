#include "chapters/RecordsetModel.h"

#include <QCoreApplication>
#include <algorithm>
#include <limits>

#include "data/values/BlockRows.h"
#include "data/values/TextForm.h"

namespace chapters {

namespace {

// More than any first screen holds.
constexpr int kRowsShownAtFirst = static_cast<int>(data::kRowsPerBlock);

// Headings follow the field order, so a section number is also the column number CellText passes
// on.
QStringList HeadingsOf(const data::Recordset& rs) {
  QStringList headings;
  const data::Fields fields = rs.Fields();
  for (long i = 0; i < fields.Count(); ++i) headings << QString::fromStdString(fields.Item(i).Name());
  return headings;
}

int RowsIn(long count) { return static_cast<int>(std::clamp<long>(count, 0, std::numeric_limits<int>::max())); }

// The rows the view may be told of now: those at hand while the count is still being taken.
int RowsOf(const data::Recordset& rs) { return RowsIn(rs.RecordCountPending() ? rs.RecordsAtHand() : rs.RecordCount()); }

}  // namespace

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordsetModel::SetRecordset(std::shared_ptr<data::Recordset> recordset) {
  // Read what may fail before the view is told anything.
  QStringList headings = recordset ? HeadingsOf(*recordset) : QStringList();
  const int rows = recordset ? RowsOf(*recordset) : 0;
  beginResetModel();
  recordset_ = std::move(recordset);
  headings_ = std::move(headings);
  rows_ = rows;
  shown_ = std::min(rows, kRowsShownAtFirst);
  markedRow_ = -1;
  countPending_ = recordset_ && recordset_->RecordCountPending();
  ++generation_;
  endResetModel();
  if (countPending_) WatchForCount();
}

// The reader tells of the count on its own thread; the model takes it in on its own.
void RecordsetModel::WatchForCount() {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return;  // the count is then taken when every row is asked for
  std::weak_ptr<char> alive = alive_;
  const unsigned generation = generation_;
  recordset_->WhenCounted([application, alive, generation, model = this] {
    QMetaObject::invokeMethod(
        application, [alive, generation, model] {
          if (alive.lock()) model->CountArrived(generation);
        },
        Qt::QueuedConnection);
  });
}

void RecordsetModel::CountArrived(unsigned generation) {
  if (generation != generation_ || !countPending_) return;
  TakeCount();
}

void RecordsetModel::TakeCount() {
  countPending_ = false;
  // The model's own rows stay as they are if the count failed; the grid reports the failure.
  try {
    rows_ = RowsIn(recordset_->RecordCount());  // waits for the count, when it has not arrived yet
  } catch (const data::RuntimeError& failure) {
    countFailure_ = failure;
  } catch (const std::exception&) {
  }
  emit Counted();
}

// The mark is stored before the signals, as a view may ask for the header while handling them. A
// row not yet announced is only remembered, and -1 clears the mark.
void RecordsetModel::SetMarkedRow(int row) {
  const int previous = markedRow_;
  markedRow_ = row;
  if (previous >= 0 && previous < shown_) emit headerDataChanged(Qt::Vertical, previous, previous);
  if (row >= 0 && row < shown_) emit headerDataChanged(Qt::Vertical, row, row);
}

int RecordsetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

bool RecordsetModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && shown_ < rows_; }

void RecordsetModel::fetchMore(const QModelIndex& parent) {
  if (!parent.isValid()) ShowAllRows();
}

void RecordsetModel::ShowAllRows() {
  if (countPending_) TakeCount();
  if (shown_ >= rows_) return;
  beginInsertRows(QModelIndex(), shown_, rows_ - 1);
  shown_ = rows_;
  endInsertRows();
}

int RecordsetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(headings_.size());
}

QString RecordsetModel::CellText(int row, int column) const {
  if (!recordset_) return QString();
  // The grid paints from here: a recordset closed behind its back shows
  // empty cells instead of ending the program.
  try {
    return QString::fromStdString(data::ToText(recordset_->CellValue(row, column)));
  } catch (const std::exception&) {
    return QString();
  }
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return QVariant();
  return CellText(index.row(), index.column());
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal) {
    if (role == Qt::DisplayRole && section >= 0 && section < headings_.size()) return headings_[section];
    return QVariant();
  }
  // The record selectors: a small arrow at the current row, no numbers.
  if (role == Qt::DisplayRole) return section == markedRow_ ? QString(QChar(0x25B8)) : QString();
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  return QVariant();
}

// Without the editable flag the view opens no editor on a cell.
Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace chapters
