#pragma once

#include <QTableView>
#include <memory>

#include "data/recordset/Recordset.h"

namespace chapters {

class GridCellDelegate;
class RecordsetModel;

// A data grid: shows the rows of the recordset set as its DataSource, every
// column in the order the recordset delivers it, under its name. It reads
// only the rows in view and never changes the recordset. Cells in the
// "MS Sans Serif" 8.25 design font, headings in "Tahoma" 9.
class DataGrid final : public QTableView {
  Q_OBJECT
 public:
  explicit DataGrid(QWidget* parent);

  // An open client-side recordset, which the grid holds on to, or nullptr,
  // which lets go of the one held. A closed recordset (3704) or a
  // forward-only stream (7004) is refused and the grid keeps what it shows.
  void SetDataSource(std::shared_ptr<data::Recordset> recordset);
  std::shared_ptr<data::Recordset> DataSource() const;

  // What the learner sees in a cell and a heading.
  QString CellText(int row, int column) const;
  QString Heading(int column) const;

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  // Once the first screen is painted, the grid takes in the rest of the rows.
  void paintEvent(QPaintEvent* event) override;
  // A key may move anywhere, so every row is taken in first.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FitColumnsToFirstScreen();

  bool painted_ = false;  // since the recordset was bound

  RecordsetModel* model_;
  GridCellDelegate* cells_;
};

}  // namespace chapters
