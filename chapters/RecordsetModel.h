#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>

#include "data/errors/RuntimeError.h"
#include "data/recordset/Recordset.h"

namespace chapters {

// The rows of one client-side recordset as a table for a Qt view. It reads a
// cell only when the view asks for it, in constant time and without moving
// the recordset's current row, so a view shows the first or the last screen
// of a million rows as quickly as of a thousand. The view is told of the
// first rows only, enough for any first screen, since laying out a million
// rows takes it longer than the recordset takes to open; the rest follow at
// ShowAllRows (Qt's fetchMore). A recordset still counting its rows is shown
// with the rows it holds, and the count taken in (Counted) as soon as it
// arrives. Read-only: nothing the view does reaches the recordset.
class RecordsetModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit RecordsetModel(QObject* parent = nullptr);

  // The recordset must be open with a client cursor; nullptr shows nothing.
  void SetRecordset(std::shared_ptr<data::Recordset> recordset);
  const std::shared_ptr<data::Recordset>& Recordset() const noexcept { return recordset_; }

  // The row marked in the record selectors at the left (the view's current row).
  void SetMarkedRow(int row);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  // Tells the view of every row of the recordset, the count waited for.
  void ShowAllRows();
  bool CountPending() const noexcept { return countPending_; }
  // Why the count could not be taken (a damaged file, say), once: the grid
  // reports it, since the rows beyond those shown cannot be read either.
  std::optional<data::RuntimeError> TakeCountFailure() { return std::exchange(countFailure_, std::nullopt); }

 signals:
  // The recordset's count has arrived: the rows the view may be told of are all of them.
  void Counted();

 public:
  // A cell's text as the grid shows it; "" for Null.
  QString CellText(int row, int column) const;

 private:
  void WatchForCount();
  void CountArrived(unsigned generation);
  void TakeCount();

  std::shared_ptr<data::Recordset> recordset_;
  QStringList headings_;
  bool countPending_ = false;  // rows_ is the rows at hand until the count arrives
  std::optional<data::RuntimeError> countFailure_;
  unsigned generation_ = 0;    // of the recordset shown, so a late count of an earlier one is let go
  std::shared_ptr<char> alive_ = std::make_shared<char>();  // the count arrives on another thread
  int rows_ = 0;   // the recordset's
  int shown_ = 0;  // those the view has been told of
  int markedRow_ = -1;
};

}  // namespace chapters
