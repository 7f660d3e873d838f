// Chapter 3.3 on a users table of 1,000,000 rows, against Qt's own SQL
// models (QSqlQueryModel and QSqlTableModel in a QTableView of the grid's
// size and fonts, over the same file) and against reading only the keys,
// all in the same rounds:
//   - pressing "Prikazi podatke" until the first screen is painted, under
//     the toolkit's style and again under the program's own;
//   - that, then a jump to the last row and its paint;
//   - the peak memory of each, after the jump, in a process of its own;
//   - the press, then the scroll bar dragged to the middle row and painted,
//     against a grid that keeps only the keys doing the same.
// And, as before, a jump to the last row on 1,000,000 rows against 1,000.
// (The press against opening the recordset alone is only printed: written
// when Open read every row, it lost its meaning once Open read a first
// screen's rows, and a faster Open raised it.)
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlTableModel>
#include <QScrollBar>
#include <QTableView>
#include <chrono>
#include <cstring>

#include "bench/ChapterBench.h"
#include "bench/Instructions.h"
#include "chapters/frmChapter33.h"
#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "ui/ExtensionIconsOnDemand.h"
#include "ui/Fonts.h"
#include "ui/Twips.h"

namespace {

constexpr int kRounds = 5;
constexpr int kMemoryRounds = 3;

// --- the window ---

struct Opened {
  std::shared_ptr<data::Connection> conn;
  std::shared_ptr<data::Recordset> rs;
};

// The window's own steps without the grid. The objects are handed back, to
// be released outside the timing as the window's are.
Opened OpenAlone(const bench::fs::path& file) {
  auto conn = std::make_shared<data::Connection>();
  conn->Open(bench::ConnectionString(file), "", "", data::adConnectUnspecified);
  auto rs = std::make_shared<data::Recordset>();
  rs->SetCursorLocation(data::adUseClient);
  rs->Open("SELECT * FROM tbl_Korisnici", conn, data::adOpenDynamic, data::adLockBatchOptimistic,
           data::adCmdUnspecified);
  return {conn, rs};
}

// A window on screen before the press, as a learner has it; whatever the
// last one left queued runs here, outside the timing.
void FreshWindow() {
  auto& form = chapters::frmChapter33::Instance();
  form.Unload();
  form.Show();
  bench::ShowExposed(form.Ctl().dgrData);
}

// The press, and the paint of what it changed: the grid, as Qt's view paints only itself.
void Display(const bench::fs::path& file) {
  auto& form = chapters::frmChapter33::Instance();
  bench::UseDatabase(file);
  form.Ctl().cmdDisplay->click();
  bench::PaintNow(form.Ctl().dgrData);
}

void Key(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
  QApplication::sendEvent(target, &press);
}

void JumpToLast() {
  auto& form = chapters::frmChapter33::Instance();
  chapters::DataGrid* grid = form.Ctl().dgrData;
  grid->setFocus();
  Key(grid, Qt::Key_End);
  bench::PaintNow(grid);
  // The tables are numbered from 1, so the last row's key is the number of rows.
  bench::RequireLastRowShown(grid, QString::number(grid->model()->rowCount()));
}

// A drag of the scroll bar's thumb passes through this many places, each painted.
constexpr int kDragSteps = 20;

// The scroll bar dragged to the middle row, as a learner drags its thumb,
// each place on the way painted: the middle row's key must be shown, read.
void DragToMiddle() {
  chapters::DataGrid* grid = chapters::frmChapter33::Instance().Ctl().dgrData;
  QScrollBar* bar = grid->verticalScrollBar();
  // The learner drags a bar that spans the whole table: the count is waited
  // for and taken in by the grid first, or the middle would be a first block's.
  const long rows = grid->DataSource()->RecordCount();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (grid->model()->rowCount() < rows) {
    if (std::chrono::steady_clock::now() > until) throw std::runtime_error("the grid never took the count in");
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  const int middle = static_cast<int>(rows / 2);
  bar->setSliderDown(true);
  for (int step = 1; step <= kDragSteps; ++step) {
    bar->setValue(static_cast<int>(static_cast<long long>(middle) * step / kDragSteps));
    bench::PaintNow(grid);
  }
  bar->setSliderDown(false);
  const QModelIndex top = grid->indexAt(QPoint(1, 1));
  const QString key = grid->model()->data(grid->model()->index(top.row(), 0), Qt::DisplayRole).toString();
  if (top.row() < middle - 2 || top.row() > middle + 2 || key != QString::number(top.row() + 1))
    throw std::runtime_error("the drag showed row " + std::to_string(top.row()) + " with the key [" +
                             key.toStdString() + "], not the middle row");
}

// A grid that keeps only the keys, dragged to the middle: every key read,
// then the rows of one screen read by their keys at each place on the way.
void KeysDraggedToMiddle(const bench::fs::path& file) {
  const std::vector<sqlite3_int64> keys = bench::ReadKeys(file);
  bench::Db db(file, SQLITE_OPEN_READONLY);
  bench::Stmt screen(db, "SELECT * FROM tbl_Korisnici WHERE UserID >= ?1 AND UserID <= ?2");
  const std::size_t middle = keys.size() / 2;
  for (int step = 1; step <= kDragSteps; ++step) {
    const std::size_t at = middle * static_cast<std::size_t>(step) / kDragSteps;
    sqlite3_bind_int64(screen.get(), 1, keys[at]);
    sqlite3_bind_int64(screen.get(), 2, keys[std::min(keys.size() - 1, at + 20)]);
    int rows = 0;
    while (screen.Step()) ++rows;
    screen.Reset();
    if (rows == 0) throw std::runtime_error("no rows on the way to the middle");
  }
}

// Every row in the store, the background reading ended: each block is asked
// for one row, which waits until that block has arrived.
void HoldEveryRow() {
  const auto rs = chapters::frmChapter33::Instance().Ctl().dgrData->DataSource();
  const long rows = rs->RecordCount();
  for (long row = 0; row < rows; row += 1024) (void)rs->CellValue(row, 0);
  if (rows > 0) (void)rs->CellValue(rows - 1, 0);
}

// Seconds per jump to the last row and back to the first, each painted.
double JumpSeconds(const bench::fs::path& file) {
  FreshWindow();
  Display(file);
  auto& form = chapters::frmChapter33::Instance();
  chapters::DataGrid* grid = form.Ctl().dgrData;
  grid->setFocus();
  constexpr int kJumps = 200;
  const auto jumps = [&] {
    for (int i = 0; i < kJumps; ++i) {
      Key(grid, Qt::Key_End);
      form.Window()->repaint();
      Key(grid, Qt::Key_Home);
      form.Window()->repaint();
    }
  };
  jumps();  // the first jump settles the grid's row positions once
  return bench::BestSeconds(3, jumps) / kJumps;
}

// --- Qt's models ---

enum class QtModel { Query, Table };

// A QTableView as the grid is placed and lettered, shown before the press
// as our window is; the press opens one of Qt's models on its own
// connection to the file and paints. Released outside the timing.
class QtGrid {
 public:
  explicit QtGrid(QtModel kind) : kind_(kind), name_("bench" + QString::number(++count_)) {
    view_ = std::make_unique<QTableView>();
    view_->resize(ui::TwipsRect(2040, 180, 6015, 3255).size());
    view_->setFont(ui::DesignFont("MS Sans Serif", 8.25));
    view_->horizontalHeader()->setFont(ui::DesignFont("Tahoma", 9));
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(QFontMetrics(view_->font()).height() + 4);
    bench::ShowExposed(view_.get());
  }

  void Press(const bench::fs::path& file) {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name_);
    db.setDatabaseName(QString::fromStdString(file.string()));
    if (!db.open()) throw std::runtime_error("Qt cannot open the file: " + db.lastError().text().toStdString());
    if (kind_ == QtModel::Query) {
      auto model = std::make_unique<QSqlQueryModel>();
      model->setQuery(QSqlQuery("SELECT * FROM tbl_Korisnici", db));
      model_ = std::move(model);
    } else {
      auto model = std::make_unique<QSqlTableModel>(nullptr, db);
      model->setTable("tbl_Korisnici");
      model->setEditStrategy(QSqlTableModel::OnManualSubmit);
      if (!model->select()) throw std::runtime_error("QSqlTableModel cannot select");
      model_ = std::move(model);
    }
    view_->setModel(model_.get());
    bench::PaintNow(view_.get());
  }
  ~QtGrid() {
    view_.reset();
    model_.reset();
    QSqlDatabase::database(name_, false).close();
    QSqlDatabase::removeDatabase(name_);
  }

  // The model learns where the last row is only by reading every row.
  void JumpToLast() {
    while (model_->canFetchMore()) model_->fetchMore();
    const QModelIndex last = model_->index(model_->rowCount() - 1, model_->columnCount() - 1);  // where Ctrl+End goes
    view_->setCurrentIndex(last);
    view_->scrollTo(last);
    bench::PaintNow(view_.get());
    bench::RequireLastRowShown(view_.get(), QString::number(model_->rowCount()));
  }

 private:
  static inline int count_ = 0;
  QtModel kind_;
  QString name_;
  std::unique_ptr<QSqlQueryModel> model_;
  std::unique_ptr<QTableView> view_;
};

// --- the children of the memory figure: show the table, jump to its last row ---

int ShowAlone(const char* what, const char* file) {
  if (std::strcmp(what, "--grid") == 0) {
    FreshWindow();
    Display(file);
    JumpToLast();
    HoldEveryRow();
    bench::ReportPeak();
    chapters::frmChapter33::Instance().Unload();
    return 0;
  } else {
    QtGrid grid(std::strcmp(what, "--qsqlquerymodel") == 0 ? QtModel::Query : QtModel::Table);
    grid.Press(file);
    grid.JumpToLast();
  }
  bench::ReportPeak();
  return 0;
}

void Measure() {
  bench::Folder folder;
  const auto small = folder / "users-1k.db", large = folder / "users-1m.db";
  bench::MakeUsers(small, 1'000);
  bench::MakeUsers(large, 1'000'000);

  Opened opened;
  std::unique_ptr<QtGrid> qt;
  const auto releaseAll = [&] {
    FreshWindow();
    opened = {};
    qt.reset();
  };
  const auto qtShown = [&](QtModel kind) {
    return [&, kind] {
      releaseAll();
      qt = std::make_unique<QtGrid>(kind);
    };
  };
  const auto paint = bench::MedianSeconds(
      kRounds, {bench::Timed([&] { Display(large); }, releaseAll),
                bench::Timed([&] { opened = OpenAlone(large); }, releaseAll),
                bench::Timed([&] { qt->Press(large); }, qtShown(QtModel::Query)),
                bench::Timed([&] { qt->Press(large); }, qtShown(QtModel::Table)),
                bench::Timed([&] { bench::ReadKeys(large); })});
  const auto jump = bench::MedianSeconds(
      kRounds, {bench::Timed([&] { Display(large), JumpToLast(); }, releaseAll),
                bench::Timed([&] { qt->Press(large), qt->JumpToLast(); }, qtShown(QtModel::Query)),
                bench::Timed([&] { qt->Press(large), qt->JumpToLast(); }, qtShown(QtModel::Table)),
                bench::Timed([&] { bench::ReadKeys(large); })});
  const auto dragRounds = bench::SecondsOfRounds(
      kRounds, {bench::Timed([&] { Display(large), DragToMiddle(); }, releaseAll),
                bench::Timed([&] { KeysDraggedToMiddle(large); }, releaseAll)});
  releaseAll();

  std::vector<double> ours, query, table;
  for (int round = 0; round < kMemoryRounds; ++round) {
    ours.push_back(bench::RunSelf({"--grid", large.string()}).peakMiB);
    query.push_back(bench::RunSelf({"--qsqlquerymodel", large.string()}).peakMiB);
    table.push_back(bench::RunSelf({"--qsqltablemodel", large.string()}).peakMiB);
  }

  const double jumpLarge = JumpSeconds(large);
  const double jumpSmall = JumpSeconds(small);
  // The program draws under its own style, its toolkit's behind an icon of
  // its own (the lines above run under the toolkit's alone): the press again,
  // as the learner has it, both contenders under it.
  ui::UseExtensionIconsOnDemand();
  const auto styled = bench::MedianSeconds(
      kRounds, {bench::Timed([&] { Display(large); }, releaseAll),
                bench::Timed([&] { qt->Press(large); }, qtShown(QtModel::Query))});
  releaseAll();
  chapters::frmChapter33::Instance().Unload();

  std::printf(
      "# 1M rows, medians of %d rounds: press to first paint %.4f s (opening the recordset alone %.4f s);"
      " QSqlQueryModel %.4f s, QSqlTableModel %.4f s; reading only the keys %.4f s\n",
      kRounds, paint[0], paint[1], paint[2], paint[3], paint[4]);
  std::printf("# 1M rows, under the program's own style, medians of %d rounds: press to first paint %.4f s;"
              " QSqlQueryModel %.4f s\n",
              kRounds, styled[0], styled[1]);
  std::printf(
      "# 1M rows, first paint + jump to the last row + paint: %.4f s; QSqlQueryModel %.4f s,"
      " QSqlTableModel %.4f s; reading only the keys %.4f s\n",
      jump[0], jump[1], jump[2], jump[3]);
  std::printf("# 1M rows, peak memory after the jump, every row held (median of %d): %.1f MiB; QSqlQueryModel %.1f MiB,"
              " QSqlTableModel %.1f MiB\n",
              kMemoryRounds, bench::Median(ours), bench::Median(query), bench::Median(table));
  std::printf("# jump and paint once the rows are read: %.3f ms (1M), %.3f ms (1k)\n", jumpLarge * 1e3,
              jumpSmall * 1e3);
  std::printf("# 1M rows, press, scroll bar dragged to the middle row, paint: %.4f s; a grid keeping only the keys %.4f s\n",
              bench::Median(dragRounds[0]), bench::Median(dragRounds[1]));
  bench::PrintRatio("chapter33_jump_to_last_1m_vs_1k", jumpLarge / jumpSmall, 1.5);
  bench::PrintRatio("chapter33_first_paint_vs_qsqlquerymodel", paint[0] / paint[2], 1.0);
  bench::PrintRatio("chapter33_first_paint_vs_qsqlquerymodel_program_style", styled[0] / styled[1], 1.0);
  bench::PrintRatio("chapter33_first_paint_jump_paint_vs_qsqlquerymodel", jump[0] / jump[1], 0.25);
  // The median of the rounds' own ratios, the two taking turns.
  bench::PrintRatio("chapter33_drag_to_middle_and_paint_vs_keys_only", bench::MedianRatio(dragRounds[0], dragRounds[1]),
                    1.5);
  bench::PrintRatio("chapter33_peak_memory_vs_qsqlquerymodel", bench::Median(ours) / bench::Median(query), 0.3);
}

// `bench_chapter33 --profile <rows>`: the press to first paint a few times,
// each counted by callgrind in a dump of its own when run under it
// (--instr-atstart=no), for a profile of where the first paint goes; then
// QSqlQueryModel's press the same way.
int ProfileFirstPaint(long rows) {
  bench::Folder folder;
  const auto file = folder / "users.db";
  bench::MakeUsers(file, rows);
  for (int round = 0; round < 3; ++round) {
    FreshWindow();
    bench::Counted("press to first paint", [&] { Display(file); });
  }
  chapters::frmChapter33::Instance().Unload();
  // Qt's model the same way, for a profile to set beside ours.
  for (int round = 0; round < 3; ++round) {
    QtGrid qt(QtModel::Query);
    bench::Counted("QSqlQueryModel press to first paint", [&] { qt.Press(file); });
  }
  return 0;
}

// `bench_chapter33 --first-paint <rounds>`: only the press to first paint,
// ours and QSqlQueryModel's in turn, for a quick look at that one figure:
// each round's ratio, and the median of the contenders' rounds.
int FirstPaintOnly(int rounds) {
  bench::Folder folder;
  const auto file = folder / "users-1m.db";
  bench::MakeUsers(file, 1'000'000);
  std::unique_ptr<QtGrid> qt;
  const auto releaseAll = [&] {
    FreshWindow();
    qt.reset();
  };
  const auto seconds = bench::SecondsOfRounds(
      rounds, {bench::Timed([&] { Display(file); }, releaseAll), bench::Timed([&] { qt->Press(file); }, [&] {
                 releaseAll();
                 qt = std::make_unique<QtGrid>(QtModel::Query);
               })});
  releaseAll();
  chapters::frmChapter33::Instance().Unload();
  std::vector<double> ratios;
  for (int r = 0; r < rounds; ++r) ratios.push_back(seconds[0][r] / seconds[1][r]);
  std::sort(ratios.begin(), ratios.end());
  // Comments only: the figure of record is the whole bench's line.
  std::printf("# press to first paint, medians of %d rounds: %.4f s; QSqlQueryModel %.4f s; ratio of the medians %.3f,"
              " median of the rounds' ratios %.3f (%.3f .. %.3f)\n",
              rounds, bench::Median(seconds[0]), bench::Median(seconds[1]),
              bench::Median(seconds[0]) / bench::Median(seconds[1]), bench::Median(ratios), ratios.front(),
              ratios.back());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWindowBench(argc, argv, "bench_chapter33", [&] {
    if (argc == 3 && std::strcmp(argv[1], "--profile") == 0) return ProfileFirstPaint(std::stol(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--first-paint") == 0) return FirstPaintOnly(std::stoi(argv[2]));
    if (argc == 3) return ShowAlone(argv[1], argv[2]);
    Measure();
    return 0;
  });
}
