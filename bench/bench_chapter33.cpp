// Chapter 3.3 on a users table of 1,000,000 rows: pressing "Prikazi podatke"
// and painting the first screen against opening the same client-side
// recordset alone; and jumping to the last row (Ctrl+End) and painting it
// on 1,000,000 rows against 1,000. The grid reads only the rows in view, so
// binding adds little to the opening and the jump costs the same.
#include <QApplication>
#include <QKeyEvent>

#include "bench/ChapterBench.h"
#include "chapters/frmChapter33.h"
#include "common/DataSource.h"
#include "data/Connection.h"
#include "data/Recordset.h"

namespace {

// The window's own steps without the grid. The objects are handed back, to
// be released outside the timing as the window's are.
struct Opened {
  std::shared_ptr<data::Connection> conn;
  std::shared_ptr<data::Recordset> rs;
};

Opened OpenAlone(const bench::fs::path& file) {
  auto conn = std::make_shared<data::Connection>();
  conn->Open(common::ConnectionStringFor(file.string()), "", "", data::adConnectUnspecified);
  auto rs = std::make_shared<data::Recordset>();
  rs->SetCursorLocation(data::adUseClient);
  rs->Open(common::QueryFor("tbl_Korisnici"), conn, data::adOpenDynamic, data::adLockBatchOptimistic,
           data::adCmdUnspecified);
  return {conn, rs};
}

void Display(const bench::fs::path& file) {
  auto& form = chapters::frmChapter33::Instance();
  common::g_sConnString = common::ConnectionStringFor(file.string());
  form.Ctl().cmdDisplay->click();
  form.Window()->repaint();
}

// Opening alone, then the press and the first screen, in turn. Each starts
// with the objects of the one before released, outside the timing.
std::pair<double, double> OpenAloneAndDisplaySeconds(const bench::fs::path& file) {
  auto& form = chapters::frmChapter33::Instance();
  double open = 1e300, display = 1e300;
  for (int i = 0; i < 3; ++i) {
    form.Unload();
    form.Show();
    Opened opened;
    open = std::min(open, bench::BestSeconds(1, [&] { opened = OpenAlone(file); }));
    opened = {};
    display = std::min(display, bench::BestSeconds(1, [&] { Display(file); }));
  }
  return {open, display};
}

void Key(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
  QApplication::sendEvent(target, &press);
}

// Seconds per jump to the last row and back to the first, each painted.
double JumpSeconds(const bench::fs::path& file) {
  auto& form = chapters::frmChapter33::Instance();
  form.Unload();
  form.Show();
  Display(file);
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

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  bench::NoPerson noPerson;
  ui::Interaction::Install(&noPerson);

  bench::Folder folder;
  const auto small = folder / "users-1k.db", large = folder / "users-1m.db";
  bench::MakeUsers(small, 1'000);
  bench::MakeUsers(large, 1'000'000);

  const auto [openAlone, display] = OpenAloneAndDisplaySeconds(large);
  const double jumpLarge = JumpSeconds(large);
  const double jumpSmall = JumpSeconds(small);
  std::printf("# 1M rows: open alone %.3f s, press and paint %.3f s; jump and paint %.3f ms (1M), %.3f ms (1k)\n",
              openAlone, display, jumpLarge * 1e3, jumpSmall * 1e3);
  bench::PrintRatio("chapter33_bind_and_paint_vs_open", display / openAlone, 1.2);
  bench::PrintRatio("chapter33_jump_to_last_1m_vs_1k", jumpLarge / jumpSmall, 1.5);
  chapters::frmChapter33::Instance().Unload();
  ui::Interaction::Install(nullptr);
  return 0;
}
