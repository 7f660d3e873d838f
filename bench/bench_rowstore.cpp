// The client recordset's own figures on a users table of 1,000,000 rows
// with the sample's letters (č ć š ž đ) and a Null telephone in every 12th
// row: how long Open takes to return (it counts the rows and reads the first
// block), until the last row's values are there, until every row is held,
// and the memory the held rows take against the bytes of their values (8
// for a number, the bytes of a text as the file holds it). Prints
// `ratio <name> <measured> goal <goal>`.

#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr long kRows = 1000000;

struct Db {
  sqlite3* db = nullptr;
  explicit Db(const fs::path& file) {
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open the bench file");
  }
  ~Db() { sqlite3_close(db); }
  void Exec(const std::string& sql) const {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  }
};

void MakeUsers(const fs::path& file) {
  Db d(file);
  d.Exec(
      "CREATE TABLE tbl_Korisnici (UserID INTEGER PRIMARY KEY AUTOINCREMENT, Username VARCHAR(50) NOT NULL,"
      " Password VARCHAR(50), Ime VARCHAR(50), Prezime VARCHAR(50), DatumRodjenja DATE, Telefon VARCHAR(30));"
      "CREATE TEMP TABLE ime(i INTEGER PRIMARY KEY, v TEXT); CREATE TEMP TABLE prezime(i INTEGER PRIMARY KEY, v TEXT);"
      "INSERT INTO ime(v) VALUES ('Đorđe'),('Čedomir'),('Ćirilo'),('Šaban'),('Željko'),('Ana'),('Milica'),('Dušan');"
      "INSERT INTO prezime(v) VALUES ('Đukić'),('Čolić'),('Ćosić'),('Šarić'),('Živković'),('Petrović'),('Jovanović');");
  d.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kRows) +
         ") INSERT INTO tbl_Korisnici (Username, Password, Ime, Prezime, DatumRodjenja, Telefon)"
         " SELECT 'korisnik' || i, 'lozinka' || (i % 1000),"
         " (SELECT v FROM ime WHERE ime.i = 1 + n.i % 8) || ' ' || (n.i % 97),"
         " (SELECT v FROM prezime WHERE prezime.i = 1 + n.i % 7),"
         " date('1950-01-01', '+' || (i % 20000) || ' days'),"
         " CASE WHEN i % 12 = 0 THEN NULL ELSE '064 ' || (1000000 + i % 8999999) END FROM n");
}

double ValueBytesPerRow(const fs::path& file) {
  Db d(file);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(d.db, "SELECT * FROM tbl_Korisnici", -1, &s, nullptr);
  double bytes = 0;
  long rows = 0;
  while (sqlite3_step(s) == SQLITE_ROW) {
    ++rows;
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
      switch (sqlite3_column_type(s, c)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: bytes += 8; break;
        case SQLITE_NULL: break;
        default: bytes += sqlite3_column_bytes(s, c);
      }
    }
  }
  sqlite3_finalize(s);
  return bytes / static_cast<double>(rows);
}

std::size_t HeapInUse() { return mallinfo2().uordblks + mallinfo2().hblkhd; }

double Best(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.front();
}

std::string ConnectionString(const fs::path& file) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file.string() + ";Persist Security Info=False";
}

struct Opened {
  std::shared_ptr<data::Connection> connection = std::make_shared<data::Connection>();
  std::unique_ptr<data::Recordset> rs = std::make_unique<data::Recordset>();
};

void Open(Opened& o, const fs::path& file) {
  o.connection->Open(ConnectionString(file));
  o.rs->SetCursorLocation(data::adUseClient);
  o.rs->Open("SELECT * FROM tbl_Korisnici", o.connection, data::adOpenDynamic, data::adLockBatchOptimistic);
}

// A recordset lets go of its connection only once it holds every row.
void HoldAll(Opened& o) { o.rs->SetActiveConnection(nullptr); }

// The last row, which a table's reading reads first.
void ReadLast(Opened& o) {
  o.rs->MoveLast();
  (void)o.rs->Fields("Telefon").GetValue();
}

// The plain limit: step the query and copy every value into one growing arena.
double PlainCopySeconds(const fs::path& file) {
  const auto start = Clock::now();
  Db d(file);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(d.db, "SELECT * FROM tbl_Korisnici", -1, &s, nullptr);
  std::vector<char> arena;
  while (sqlite3_step(s) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
      sqlite3_value* v = sqlite3_column_value(s, c);
      if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        const sqlite3_int64 n = sqlite3_value_int64(v);
        arena.insert(arena.end(), reinterpret_cast<const char*>(&n), reinterpret_cast<const char*>(&n) + sizeof n);
      } else if (sqlite3_value_type(v) == SQLITE_TEXT) {
        const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        arena.insert(arena.end(), t, t + sqlite3_value_bytes(v));
      }
    }
  }
  sqlite3_finalize(s);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

}  // namespace

int main() {
  char pattern[] = "/tmp/tralmona-rowstore-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path folder = pattern, file = folder / "users-1m.db";
  MakeUsers(file);
  const double valueBytes = ValueBytesPerRow(file);

  std::vector<double> open, last, all, plain;
  for (int round = 0; round < 7; ++round) {
    plain.push_back(PlainCopySeconds(file));
    Opened o;
    auto start = Clock::now();
    Open(o, file);
    open.push_back(Seconds(start));
    ReadLast(o);
    last.push_back(Seconds(start));
    HoldAll(o);
    all.push_back(Seconds(start));
  }

  const std::size_t before = HeapInUse();
  double heldBytes = 0;
  {
    Opened o;
    Open(o, file);
    HoldAll(o);
    heldBytes = static_cast<double>(HeapInUse() - before) / kRows;
  }
  std::printf("# 1M rows: %.1f B of values per row, %.1f B per row held; Open %.1f ms, the last row's values"
              " %.1f ms, every row held %.0f ms, plain copying loop %.0f ms\n",
              valueBytes, heldBytes, Best(open) * 1e3, Best(last) * 1e3, Best(all) * 1e3, Best(plain) * 1e3);
  std::printf("ratio rowstore_held_1m_vs_value_bytes %.3f goal 1.60\n", heldBytes / valueBytes);
  std::printf("ratio rowstore_open_1m_vs_every_row_held %.3f goal 0.20\n", Best(open) / Best(all));
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return 0;
}
