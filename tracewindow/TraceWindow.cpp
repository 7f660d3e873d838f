/*
 * Builds the trace window and moves what the feed collected into view. The feed writes events and
 * states into the two stores, then its queued signal runs CatchUp, which syncs the model with the
 * log, corrects the scroll position and refreshes the state pane. Showing the window registers the
 * feed with the sink and hiding it takes the feed out again, with listening_ keeping the two
 * paired. Copying and saving both read the rows through the model, so they give the text of the
 * rows as last synced.
 */
#include "tracewindow/TraceWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSettings>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "tracewindow/LogRowDelegate.h"
#include "tracewindow/StatePane.h"
#include "tracewindow/StatementLogModel.h"
#include "tracewindow/SteadyHeader.h"
#include "tracewindow/SteadyScrollBar.h"
#include "tracewindow/TraceFeed.h"
#include "ui/Interaction.h"
#include "ui/ToolWindowToggle.h"

namespace tracewindow {

const QString TraceWindow::kCaption = QStringLiteral("Šta baza vidi");

namespace {

// The user's own configuration folder: ~/.config/Tralmona/Tralmona.ini.
#define TRALMONA_SETTINGS(name) QSettings name(QSettings::IniFormat, QSettings::UserScope, "Tralmona", "Tralmona")

// TakeKeptPlace reads under the same keys KeepPlace writes; renaming one loses the place users
// have kept.
constexpr char kGeometryKey[] = "TraceWindow/geometry";
constexpr char kSplitterKey[] = "TraceWindow/splitter";

// The log's row headings are hidden, yet a plain heading measures its
// sections' captions again for its size with every burst of rows.
class HiddenRowHeadings final : public QHeaderView {
 public:
  HiddenRowHeadings() : QHeaderView(Qt::Vertical) {}
  QSize sizeHint() const override { return {}; }
};

// A cancelled dialog gives a null string, which AskAndSave takes as a decision not to save.
QString AskWithDialog(QWidget* parent) {
  return QFileDialog::getSaveFileName(parent, "Sačuvaj dnevnik", QDir::home().filePath("sta-baza-vidi.txt"),
                                      "Tekst (*.txt);;Sve datoteke (*)");
}

}  // namespace

// The order of the steps matters: the feed holds references to events_ and states_, which are
// declared before it and so outlive it. BuildLog needs the model, the detail box takes its height
// from the log's font, and TakeKeptPlace comes last because the splitter must already hold its two
// panes.
TraceWindow::TraceWindow(std::size_t capacity)
    : QWidget(nullptr, Qt::Window),
      events_(capacity),
      feed_(std::make_unique<TraceFeed>(events_, states_)),
      askPath_(AskWithDialog) {
  setWindowTitle(kCaption);
  // Left open alone, this window does not keep the program running after the last ordinary window
  // closes.
  setAttribute(Qt::WA_QuitOnClose, false);
  model_ = new StatementLogModel(events_, this);
  BuildLog();
  panels_ = new QTabWidget;
  state_ = new StatePane;
  panels_->addTab(state_, "Stanje");
  detail_ = new QPlainTextEdit;
  detail_->setReadOnly(true);
  detail_->setAccessibleName("Izabrana naredba");
  detail_->setPlaceholderText("Izaberite red dnevnika da vidite celu naredbu.");
  // Room for four lines and a margin: with a line spacing of 16 pixels the box is 16 * 4 + 12 = 76
  // high.
  detail_->setFixedHeight(log_->fontMetrics().lineSpacing() * 4 + 12);
  auto* left = new QWidget;
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(log_, 1);
  leftLayout->addWidget(detail_);
  splitter_ = new QSplitter(Qt::Horizontal);
  splitter_->addWidget(left);
  splitter_->addWidget(panels_);
  splitter_->setStretchFactor(0, 3);
  splitter_->setStretchFactor(1, 1);
  splitter_->setChildrenCollapsible(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter_, 1);
  layout->addWidget(BuildButtons());
  status_ = new QLabel;
  status_->setAccessibleName("Obaveštenje");
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  status_->hide();
  layout->addWidget(status_);
  connect(feed_.get(), &TraceFeed::Arrived, this, &TraceWindow::CatchUp);
  connect(log_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TraceWindow::ShowDetail);
  // A model reset also resets the selection model, which does so without signalling a change of
  // current row, so ShowDetail would not run and the old statement would stay.
  connect(model_, &QAbstractItemModel::modelReset, detail_, &QPlainTextEdit::clear);
  connect(qApp, &QGuiApplication::focusWindowChanged, this, &TraceWindow::ShowFrontState);
  // A window hidden earlier kept its place in hideEvent; this covers one still on screen when the
  // program ends.
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
    if (isVisible()) KeepPlace();
  });
  TakeKeptPlace();
}

TraceWindow::~TraceWindow() {
  // The sink waits for an event being handed to the feed, so it may go now.
  if (listening_) data::trace::Sink::Instance().Remove(feed_.get());
}

void TraceWindow::BuildLog() {
  log_ = new LogView;
  log_->setModel(model_);
  // The view does not take ownership of a delegate, so the log is also made its parent.
  log_->setItemDelegate(new LogRowDelegate(log_));
  log_->setAccessibleName("Dnevnik naredbi");
  // Tab and Shift+Tab leave the log for the rest of the window; the arrows
  // move between its cells.
  log_->setTabKeyNavigation(false);
  log_->setSelectionBehavior(QAbstractItemView::SelectRows);
  log_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  log_->setWordWrap(false);
  log_->setShowGrid(false);  // the delegate draws it
  log_->setTextElideMode(Qt::ElideRight);
  log_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // A bar that came and went as the log outgrew its screen would narrow the
  // columns, lay the view out again and repaint its header with it.
  log_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  log_->setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical));
  log_->setHorizontalScrollBar(new SteadyScrollBar(Qt::Horizontal));
  // Every row is one line high, so the view lays out and paints only the
  // rows on screen however many the log holds.
  auto* rows = new HiddenRowHeadings;
  log_->setVerticalHeader(rows);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  // With a font 16 pixels high each row is 22.
  rows->setDefaultSectionSize(log_->fontMetrics().height() + 6);
  rows->hide();
  auto* columns = new SteadyHeader;
  log_->setHorizontalHeader(columns);
  columns->setSectionResizeMode(QHeaderView::Interactive);
  columns->setStretchLastSection(true);
  const QFontMetrics m = log_->fontMetrics();
  // One width for each column, in column order, measured from sample texts in the log's font. A
  // column added to kLogColumns without a width here would get 0. The last width gives way to the
  // stretched last section.
  const int widths[kLogColumns] = {m.horizontalAdvance("00:00:00.000") + 12, m.horizontalAdvance("frmChapter36") + 12,
                                   std::max(m.horizontalAdvance("ActiveConnection"), m.horizontalAdvance("Command.Execute")) + 12, m.averageCharWidth() * 56,
                                   m.horizontalAdvance("Redova") + 12, m.horizontalAdvance("100.000 ms") + 12,
                                   m.averageCharWidth() * 24};
  for (int c = 0; c < kLogColumns; ++c) columns->resizeSection(c, widths[c]);
  auto* copy = new QAction("Kopiraj", log_);
  copy->setShortcut(QKeySequence::Copy);
  // The shortcut works only while the log itself has the focus, so the detail box keeps its own
  // copying of selected text.
  copy->setShortcutContext(Qt::WidgetShortcut);
  connect(copy, &QAction::triggered, this, &TraceWindow::CopySelection);
  log_->addAction(copy);
}

QWidget* TraceWindow::BuildButtons() {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  copy_ = new QPushButton("Kopiraj");
  copy_->setToolTip("Kopira izabrane redove dnevnika kao tekst");
  save_ = new QPushButton("Sačuvaj…");
  save_->setToolTip("Čuva ceo dnevnik u tekstualnu datoteku");
  clear_ = new QPushButton("Obriši");
  clear_->setToolTip("Briše dnevnik");
  for (QPushButton* b : {copy_, save_, clear_}) {
    b->setAutoDefault(false);
    layout->addWidget(b);
  }
  layout->addStretch(1);
  connect(copy_, &QPushButton::clicked, this, &TraceWindow::CopySelection);
  connect(save_, &QPushButton::clicked, this, &TraceWindow::AskAndSave);
  connect(clear_, &QPushButton::clicked, this, &TraceWindow::Clear);
  return row;
}

data::trace::Listener& TraceWindow::Feed() const { return *feed_; }

void TraceWindow::Toggle() { ui::ToggleToolWindow(*this); }

void TraceWindow::AddPanel(QWidget* panel, const QString& title) { panels_->addTab(panel, title); }

// The pane is refreshed at once, as the new namer may name another window than the one shown.
void TraceWindow::SetFrontWindowNamer(std::function<std::string()> namer) {
  frontWindow_ = std::move(namer);
  ShowFrontState();
}

void TraceWindow::SetSavePathAsker(SavePathAsker asker) { askPath_ = std::move(asker); }

void TraceWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous() || listening_) return;  // restored from the task bar: it never stopped
  // Added before catching up, so an event sent between the two steps is not missed.
  data::trace::Sink::Instance().Add(feed_.get());
  listening_ = true;
  CatchUp();
}

void TraceWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (event->spontaneous() || !listening_) return;  // minimised: it goes on listening
  // A call the feed has already queued still runs CatchUp after this, with the window hidden.
  data::trace::Sink::Instance().Remove(feed_.get());
  listening_ = false;
  KeepPlace();
}

// The bar and the dropped-row flag are read before Sync, which changes the rows they describe. A
// log that fits its screen has its bar at the maximum too, so it counts as following.
void TraceWindow::CatchUp() {
  QScrollBar* bar = log_->verticalScrollBar();
  const bool following = bar->value() >= bar->maximum();
  const int top = bar->value();
  const bool droppedRowBefore = model_->HasDroppedRow();
  // If 5 rows left and the counting row has just appeared, the rest moved up by 5 - 1 = 4, and a
  // top row of 100 becomes 96. Had the counting row been there before, the shift would be the full
  // 5.
  const std::uint64_t gone = model_->Sync();
  // Rows that left above, less the row that came to count them.
  const qint64 shift = static_cast<qint64>(gone) - (model_->HasDroppedRow() && !droppedRowBefore ? 1 : 0);
  if (following) {
    log_->FollowToEnd();
  } else if (shift != 0) {
    // Keep the rows the learner is reading where they are.
    bar->setValue(static_cast<int>(std::max<qint64>(0, top - shift)));
  }
  ShowFrontState();
  emit CaughtUp();
}

// Puts the whole statement first, then the row's other filled columns on one line, each with its
// title; empty ones are left out.
void TraceWindow::ShowDetail(const QModelIndex& current) {
  if (!current.isValid()) {
    detail_->clear();
    return;
  }
  const LogRowTexts row = model_->RowTexts(current.row());
  QStringList lines{row[kSql]};
  QStringList facts;
  for (const int column : {kTime, kWindow, kCall, kRows, kDuration, kOutcome})
    if (!row[column].isEmpty()) facts << LogColumnTitles()[column] + ": " + row[column];
  lines << facts.join(" · ");
  detail_->setPlainText(lines.join('\n'));
}

void TraceWindow::ShowFrontState() {
  // With no namer set, the store is asked with an empty name; when it has no state to give, the
  // pane gets null.
  const auto state = states_.For(frontWindow_ ? frontWindow_() : std::string());
  state_->Show(state ? &*state : nullptr);
}

void TraceWindow::CopySelection() const {
  QModelIndexList rows = log_->selectionModel()->selectedRows();
  // The selection lists rows in the order they were chosen: picking row 7 and then row 3 must
  // still copy 3 before 7.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  QStringList lines;
  for (const QModelIndex& index : rows) lines << LogLine(model_->RowTexts(index.row()));
  // With nothing selected the clipboard keeps what it had.
  if (lines.isEmpty()) return;
  QGuiApplication::clipboard()->setText(lines.join('\n') + '\n');
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed save
// leaves an existing file as it was. The writes go unchecked because a failed one makes commit
// fail, and errorString then gives the reason, as it does for a failed open.
bool TraceWindow::SaveTo(const QString& path, QString* error) const {
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
    QStringList titles = LogColumnTitles();
    file.write(titles.join('\t').toUtf8() + '\n');
    for (int row = 0, rows = model_->rowCount(); row < rows; ++row)
      file.write(LogLine(model_->RowTexts(row)).toUtf8() + '\n');
    if (file.commit()) return true;
  }
  if (error) *error = file.errorString();
  return false;
}

void TraceWindow::AskAndSave() {
  const QString path = askPath_ ? askPath_(this) : QString();
  if (path.isEmpty()) return;
  QString error;
  if (SaveTo(path, &error)) return;
  ui::MsgBox(QStringLiteral("Dnevnik nije sačuvan u datoteku\n%1\n\n%2").arg(QDir::toNativeSeparators(path), error),
             ui::vbCritical, kCaption);
}

void TraceWindow::Clear() {
  model_->Clear();
  // The states go with the rows, and the pane is refreshed here because clearing sends no signal
  // from the feed.
  states_.Clear();
  ShowFrontState();
}

void TraceWindow::SetStatus(const QString& text) {
  status_->setText(text);
  status_->setVisible(!text.isEmpty());
}

void TraceWindow::KeepPlace() const {
  TRALMONA_SETTINGS(settings);
  settings.setValue(kGeometryKey, saveGeometry());
  settings.setValue(kSplitterKey, splitter_->saveState());
}

void TraceWindow::TakeKeptPlace() {
  TRALMONA_SETTINGS(settings);
  // On a first start there is no kept geometry, restoreGeometry fails on the empty array and the
  // default size applies. The splitter likewise ignores an empty state and keeps its stretch
  // factors.
  if (!restoreGeometry(settings.value(kGeometryKey).toByteArray())) resize(1180, 560);
  splitter_->restoreState(settings.value(kSplitterKey).toByteArray());
}

}  // namespace tracewindow
