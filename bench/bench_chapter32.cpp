// Chapter 3.2's click over a users table of 100,000 rows (connect, read
// every row into the text box, close, and paint the window) against
// `sqlite3 -line` printing the same table to /dev/null, and the same click
// over 1,000,000 rows against 100,000: the text is built without rewriting
// what is already there, so ten times the rows costs about ten times the time.
#include <QApplication>

#include "bench/ChapterBench.h"
#include "chapters/frmChapter32.h"
#include "common/DataSource.h"
#include "data/Connection.h"
#include "data/Recordset.h"
#include "data/TextForm.h"

namespace {

void PrintWithSqlite(const bench::fs::path& file) {
  const std::string command = "sqlite3 -line '" + file.string() + "' 'SELECT * FROM tbl_Korisnici' > /dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("sqlite3 failed");
}

// The same rows read and turned into text by the data layer alone, with no
// text box: the part of the click that is not the window's.
void ReadWithDataLayer(const bench::fs::path& file) {
  const std::string connString = common::ConnectionStringFor(file.string());
  {
    auto conn = std::make_shared<data::Connection>();
    conn->Open(connString, "", "");
    auto rs = std::make_shared<data::Recordset>();
    rs->Open(common::QueryFor("tbl_Korisnici"), conn);
    std::size_t characters = 0;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      const data::Fields fields = rs->Fields();
      for (long i = 0; i < fields.Count(); ++i) characters += data::ToText(fields.Item(i).GetValue()).size();
    }
    if (characters == 0) throw std::runtime_error("no rows read");
  }
}

void Click(const bench::fs::path& file) {
  auto& form = chapters::frmChapter32::Instance();
  common::g_sConnString = common::ConnectionStringFor(file.string());
  form.Ctl().cmdAction->click();
  form.Window()->repaint();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  bench::NoPerson noPerson;
  ui::Interaction::Install(&noPerson);

  bench::Folder folder;
  const auto small = folder / "users-100k.db", large = folder / "users-1m.db";
  bench::MakeUsers(small, 100'000);
  bench::MakeUsers(large, 1'000'000);

  auto& form = chapters::frmChapter32::Instance();
  form.Show();
  const auto [sqlite, click] = bench::BestOfEach(5, [&] { PrintWithSqlite(small); }, [&] { Click(small); });
  const auto [dataLayer, clickAgain] = bench::BestOfEach(2, [&] { ReadWithDataLayer(small); }, [&] { Click(small); });
  const auto [clickSmall, clickLarge] = bench::BestOfEach(2, [&] { Click(small); }, [&] { Click(large); });
  const double clickBest = std::min({click, clickAgain, clickSmall});
  std::printf(
      "# 100k rows: sqlite3 -line %.3f s, click %.3f s (of which reading the values as text in the data layer"
      " alone %.3f s); 1M rows: click %.3f s\n",
      sqlite, click, dataLayer, clickLarge);
  bench::PrintRatio("chapter32_click_vs_sqlite3_line", click / sqlite, 1.5);
  bench::PrintRatio("chapter32_ten_times_the_rows", clickLarge / clickBest, 12);
  form.Unload();
  ui::Interaction::Install(nullptr);
  return 0;
}
