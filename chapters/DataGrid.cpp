#include "chapters/DataGrid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "chapters/ColumnHeadings.h"
#include "chapters/GridCellDelegate.h"
#include "chapters/RecordSelectors.h"
#include "chapters/RecordsetModel.h"
#include "common/ErrorReporting.h"
#include "data/errors/RuntimeError.h"
#include "platform/RuntimeErrorNumbers.h"
#include "ui/FocusMark.h"
#include "ui/Fonts.h"
#include "ui/Twips.h"

namespace chapters {

namespace {

constexpr int kRecordSelectorTwips = 255;
constexpr int kWidestColumn = 320;  // pixels; a longer text is cut with "..."

void RequireBindable(const data::Recordset& rs) {
  if (rs.State() != data::adStateOpen)
    throw data::RuntimeError(data::ErrorNumber::ObjectClosed, "Operation is not allowed when the object is closed.");
  // A forward-only stream cannot be shown row by row in any order.
  if (!rs.RecordCountPending() && rs.RecordCount() < 0) throw data::RuntimeError(platform::ErrorNumber::RowsetNotBookmarkable, "The rowset is not bookmarkable.");
}

}  // namespace

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent), model_(new RecordsetModel(this)), cells_(new GridCellDelegate(this)) {
  setVerticalHeader(new RecordSelectors(this));
  setHorizontalHeader(new ColumnHeadings(this));
  setItemDelegate(cells_);
  setFont(ui::DesignFont("MS Sans Serif", 8.25));
  horizontalHeader()->setFont(ui::DesignFont("Tahoma", 9));
  setModel(model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Arrows move between cells; Tab and Shift+Tab go on to the window's other controls.
  setTabKeyNavigation(false);
  setWordWrap(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Rows of one fixed height: where a row stands follows from its number,
  // whatever the number of rows.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
  verticalHeader()->setFixedWidth(ui::TwipsToPixels(kRecordSelectorTwips));
  verticalHeader()->setHighlightSections(false);
  // A count that arrives after the first paint brings the rest of the rows at once, as the paint would have.
  // A count that failed is the opening's failure, told late: in the standard box, as at the press.
  connect(model_, &RecordsetModel::Counted, this, [this] {
    if (const std::optional<data::RuntimeError> failure = model_->TakeCountFailure()) {
      common::ShowErrorBox(*failure);
      return;
    }
    if (painted_) model_->ShowAllRows();
  });
}

void DataGrid::SetDataSource(std::shared_ptr<data::Recordset> recordset) {
  if (recordset) RequireBindable(*recordset);
  // The rest of the rows is read once the first screen is painted, so that the reading takes nothing from that paint.
  if (const auto& shown = model_->Recordset()) shown->ReadOn();
  if (recordset) recordset->PauseReading();
  painted_ = false;
  try {
    model_->SetRecordset(recordset);
  } catch (...) {
    if (recordset) recordset->ReadOn();
    throw;
  }
  FitColumnsToFirstScreen();
  scrollToTop();
  // The first row is current, as in a freshly bound grid; nothing is selected yet.
  if (model_->rowCount() > 0 && model_->columnCount() > 0)
    selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);
}

std::shared_ptr<data::Recordset> DataGrid::DataSource() const { return model_->Recordset(); }

QString DataGrid::CellText(int row, int column) const { return model_->CellText(row, column); }

QString DataGrid::Heading(int column) const { return model_->headerData(column, Qt::Horizontal).toString(); }

void DataGrid::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  // The reading goes on once the whole first paint is over, headings and scroll bars too.
  if (!painted_ && model_->Recordset())
    QTimer::singleShot(0, this, [shown = std::weak_ptr<data::Recordset>(model_->Recordset())] {
      if (const auto recordset = shown.lock()) recordset->ReadOn();
    });
  painted_ = true;
  // The style marks the current cell faintly; the focus shows plainly, round
  // the current cell or, in an empty grid, round the whole of it.
  if (hasFocus()) {
    QPainter painter(viewport());
    const QRect area = currentIndex().isValid() ? visualRect(currentIndex()) : viewport()->rect();
    ui::PaintFocusMark(painter, area.adjusted(1, 1, -1, -1), *this);
  }
  if (model_->canFetchMore(QModelIndex())) QTimer::singleShot(0, this, [this] { model_->ShowAllRows(); });
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
  model_->ShowAllRows();
  QTableView::keyPressEvent(event);
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  model_->SetMarkedRow(current.isValid() ? current.row() : -1);
}

// Each column as wide as its heading and the texts of the first screen of
// rows; the rows further down are not read for it. The texts' layouts are
// kept for the first paint.
void DataGrid::FitColumnsToFirstScreen() {
  const QFontMetrics headings(horizontalHeader()->font());
  CellTextLayouts& cells = cells_->FirstScreen();
  cells.Reset(font());
  const int padding = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) + 6;
  const int rowsInView = std::min(model_->rowCount(), height() / verticalHeader()->defaultSectionSize() + 1);
  for (int column = 0; column < model_->columnCount(); ++column) {
    int width = headings.horizontalAdvance(Heading(column));
    for (int row = 0; row < rowsInView; ++row) width = std::max(width, cells.Width(CellText(row, column)));
    setColumnWidth(column, std::min(width + padding, kWidestColumn));
  }
}

}  // namespace chapters
