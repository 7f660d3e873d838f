// The data layer measured against plain sqlite3 loops that do the same work,
// in the same run, on a generated users table of 1,000,000 rows:
//   - the memory a client recordset holds once every row has been read,
//     against the bytes of the values themselves, with one arena holding
//     them all (BenchSupport.h) for scale;
//   - opening a client recordset against stepping the query and copying
//     every value into memory (time and peak memory);
//   - streaming with the default cursor against stepping and copying each
//     row into one reused row, and the stream's memory on 1,000,000 rows
//     against 100,000;
//   - UpdateBatch of 10,000 changed rows against a prepared UPDATE loop in
//     one transaction; then each of the three shapes of a send
//     (SendShapes.h) against the checked loop and the plain loop, in this
//     process, the ratio the median of the rounds' own;
//   - moves, AbsolutePosition and bookmarks on 1,000,000 rows against 1,000.
// Each measurement runs in a child process of its own so that its peak
// memory is its own; the figures are medians of alternating rounds. Prints `ratio <name> <measured> goal <goal>`.

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "data/connection/Connection.h"
#include "data/connection/ConnectionString.h"
#include "data/recordset/Recordset.h"
#include "bench/BenchSupport.h"
#include "bench/SendShapes.h"
#include "data/values/TextForm.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr long kRows = 1000000;
constexpr long kChanged = 10000;

struct Measured {
  double seconds = 0;
  double growthKiB = 0;  // peak resident memory above what the child started with
};

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs `work` in a child process; the child times it and reports its own memory.
Measured InChild(const std::function<void()>& work) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const long before = ResidentKiB();
    const auto start = Clock::now();
    try {
      work();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "benchmark step failed: %s\n", e.what());
      _exit(1);
    }
    Measured m;
    m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    m.growthKiB = static_cast<double>(usage.ru_maxrss - before);
    if (write(fds[1], &m, sizeof m) != static_cast<ssize_t>(sizeof m)) _exit(2);
    _exit(0);
  }
  close(fds[1]);
  Measured m;
  const bool got = read(fds[0], &m, sizeof m) == static_cast<ssize_t>(sizeof m);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("a measurement failed");
  return m;
}

// The medians of a few rounds of two rivals, the order turned about every
// round, so that neither gains from a warmer cache or a quiet moment; and
// the medians of the rounds' own ratios, ours to the plain one's.
struct Rivals {
  Measured ours, plain;
  double seconds = 0, memory = 0;  // ratios
};

Rivals Best(const std::function<void()>& ours, const std::function<void()>& plain, int runs = 5) {
  std::vector<double> oursSeconds, oursKiB, plainSeconds, plainKiB, seconds, memory;
  for (int i = 0; i < runs; ++i) {
    Measured o, p;
    if (i % 2 == 0) p = InChild(plain), o = InChild(ours);
    else o = InChild(ours), p = InChild(plain);
    oursSeconds.push_back(o.seconds), oursKiB.push_back(o.growthKiB);
    plainSeconds.push_back(p.seconds), plainKiB.push_back(p.growthKiB);
    seconds.push_back(o.seconds / p.seconds), memory.push_back(o.growthKiB / p.growthKiB);
  }
  return {{bench::Median(oursSeconds), bench::Median(oursKiB)},
          {bench::Median(plainSeconds), bench::Median(plainKiB)},
          bench::Median(seconds),
          bench::Median(memory)};
}

void Ratio(const char* name, double measured, double goal) {
  std::printf("ratio %s %.3f goal %.2f\n", name, measured, goal);
  std::fflush(stdout);
}

// --- the plain loops ---

struct Db {
  sqlite3* db = nullptr;
  // Opened as the data layer opens its connections: one thread per connection, so no mutex per call.
  explicit Db(const fs::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
      throw std::runtime_error("open");
  }
  ~Db() { sqlite3_close(db); }
  void Exec(const char* sql) const {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  }
  sqlite3_stmt* Prepare(const std::string& sql) const {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    return s;
  }
};

using PlainValue = std::variant<std::monostate, sqlite3_int64, double, std::string>;

void CopyColumn(sqlite3_stmt* s, int c, PlainValue& out) {
  switch (sqlite3_column_type(s, c)) {
    case SQLITE_INTEGER: out = sqlite3_column_int64(s, c); break;
    case SQLITE_FLOAT: out = sqlite3_column_double(s, c); break;
    case SQLITE_NULL: out = std::monostate{}; break;
    default:
      out = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                        static_cast<std::size_t>(sqlite3_column_bytes(s, c)));
  }
}

void PlainReadAll(const fs::path& file, const std::string& sql) {
  Db db(file);
  sqlite3_stmt* s = db.Prepare(sql);
  const int n = sqlite3_column_count(s);
  std::vector<std::vector<PlainValue>> rows;
  while (sqlite3_step(s) == SQLITE_ROW) {
    std::vector<PlainValue> row(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c) CopyColumn(s, c, row[static_cast<std::size_t>(c)]);
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(s);
  if (rows.empty()) throw std::runtime_error("no rows");
}

void PlainStream(const fs::path& file, const std::string& sql) {
  Db db(file);
  sqlite3_stmt* s = db.Prepare(sql);
  const int n = sqlite3_column_count(s);
  std::vector<PlainValue> row(static_cast<std::size_t>(n));
  long count = 0;
  while (sqlite3_step(s) == SQLITE_ROW) {
    for (int c = 0; c < n; ++c) CopyColumn(s, c, row[static_cast<std::size_t>(c)]);
    ++count;
  }
  sqlite3_finalize(s);
  if (count == 0) throw std::runtime_error("no rows");
}

void PlainUpdate(const fs::path& file, const std::string& phone) {
  Db db(file);
  db.Exec("BEGIN");
  sqlite3_stmt* s = db.Prepare("UPDATE tbl_Korisnici SET Telefon = ?1 WHERE UserID = ?2");
  for (long id = 1; id <= kChanged; ++id) {
    sqlite3_bind_text(s, 1, phone.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 2, id);
    if (sqlite3_step(s) != SQLITE_DONE) throw std::runtime_error("update");
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  db.Exec("COMMIT");
}

// --- the data layer ---

std::string ConnectionString(const fs::path& file) {
  return std::string("Provider=") + data::kProvider + ";Data Source=" + file.string() + ";Persist Security Info=False";
}

std::shared_ptr<data::Connection> Connect(const fs::path& file) {
  auto c = std::make_shared<data::Connection>();
  c->Open(ConnectionString(file));
  return c;
}

// Keeps an object alive to the end of the child, so that its memory counts.
template <class T>
void Hold(T& object) {
  static auto* kept = new T(std::move(object));
  (void)kept;
}

std::unique_ptr<data::Recordset> OpenClient(const fs::path& file, const std::string& sql) {
  auto rs = std::make_unique<data::Recordset>();
  rs->SetCursorLocation(data::adUseClient);
  rs->Open(sql, Connect(file), data::adOpenDynamic, data::adLockBatchOptimistic);
  return rs;
}

// Open, and then until every row is held: a recordset let go of its
// connection must hold them all first. (One far row alone would be read
// out of turn.)
void OpenClientHeld(const fs::path& file, const std::string& sql) {
  auto rs = OpenClient(file, sql);
  rs->SetActiveConnection(nullptr);
  Hold(rs);
}

void OursStream(const fs::path& file, const std::string& sql) {
  data::Recordset rs;
  rs.Open(sql, Connect(file));
  const long n = rs.Fields().Count();
  long count = 0;
  data::Value last;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    for (long c = 0; c < n; ++c) last = rs.Fields(c).GetValue();
    ++count;
  }
  if (count == 0) throw std::runtime_error("no rows");
}

// Times UpdateBatch alone; reading and changing the rows come before the clock starts.
void OursUpdate(const fs::path& file, const std::string& phone, double& seconds) {
  auto rs = OpenClient(file, "SELECT * FROM tbl_Korisnici WHERE UserID <= " + std::to_string(kChanged));
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) rs->Fields("Telefon").SetValue(data::Value::Text(phone));
  const auto start = Clock::now();
  rs->UpdateBatch(data::adAffectAll);
  seconds = std::chrono::duration<double>(Clock::now() - start).count();
}

// Nanoseconds per round of moves, position and bookmark reads on a recordset of `rows`.
double MovesPerRound(const fs::path& file, long rows) {
  auto rs = OpenClient(file, "SELECT * FROM tbl_Korisnici WHERE UserID <= " + std::to_string(rows));
  rs->Move(rows / 2, data::adBookmarkFirst);
  const data::Bookmark middle = rs->GetBookmark();
  constexpr int kRounds = 2000000;
  long sum = 0;
  const auto start = Clock::now();
  for (int i = 0; i < kRounds; ++i) {
    rs->MoveLast();
    sum += rs->AbsolutePosition();
    rs->MoveFirst();
    rs->Move(rows / 2 + (i & 7), data::adBookmarkFirst);
    sum += rs->AbsolutePosition();
    const data::Bookmark here = rs->GetBookmark();
    rs->SetBookmark(middle);
    rs->MoveNext();
    rs->SetBookmark(here);
    sum += rs->AbsolutePosition() + rs->RecordCount();
  }
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kRounds;
  if (sum == 42) std::puts("");
  return ns;
}

// Every row read and every value looked at, so that a recordset that reads
// its rows as they are needed holds them all.
void OursFullyHeld(const fs::path& file, const std::string& sql) {
  auto rs = OpenClient(file, sql);
  const long rows = rs->RecordCount(), columns = rs->Fields().Count();
  std::size_t nulls = 0;
  for (long r = 0; r < rows; ++r)
    for (long c = 0; c < columns; ++c) nulls += rs->CellValue(r, c).IsNull() ? 1 : 0;
  if (nulls == 0) throw std::runtime_error("no Null read");
  Hold(rs);
}

// The rows' shapes on this bench's disk, each contender's connection opened
// before the clock starts; a 12-row send is over in a fraction of a
// millisecond, so it takes many rounds.
void SendShapes(const fs::path& file) {
  for (const bench::SendShape& shape : bench::SendShapes(kChanged)) {
    bench::ChangedRows ours;
    bench::PlainShape checked, plain;
    const auto rounds = bench::SecondsOfRounds(shape.rows < 1000 ? 201 : 7,
                                               bench::ShapeContenders(file, shape, ours, checked, plain));
    const double goal = shape.rows < 1000 ? 1.15 : shape.columnsInTurn ? 1.10 : 1.15;
    Ratio(("data_update_batch_" + shape.name + "_vs_checked_loop").c_str(), bench::MedianRatio(rounds[0], rounds[1]),
          goal);
    Ratio(("data_update_batch_" + shape.name + "_vs_plain_loop").c_str(), bench::MedianRatio(rounds[0], rounds[2]),
          goal + 0.05);
  }
}

}  // namespace

// `bench_data --held`: only the two lines of a client recordset with every row held.
int main(int argc, char** argv) {
  const bool heldOnly = argc == 2 && std::string(argv[1]) == "--held";
  try {
    std::string folder = (fs::temp_directory_path() / "tralmona-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) throw std::runtime_error("cannot make a temporary folder");
    const fs::path file = fs::path(folder) / "bench.mdb";
    bench::MakeUsers(file, kRows);
    const std::string all = "SELECT * FROM tbl_Korisnici";

    const double valueMiB = bench::ValueBytes(file, all) / (1024.0 * 1024.0);
    const auto [held, arena, heldSeconds, heldMemory] = Best([&] { OursFullyHeld(file, all); },
                                    [&] {
                                      bench::Arena a = bench::ReadIntoArena(file, all);
                                      Hold(a);
                                    });
    std::printf(
        "# 1M rows: %.1f MiB of values; a client recordset with every row read holds %.1f MiB more (%.3f s),"
        " one arena with an offset per value %.1f MiB (%.3f s)\n",
        valueMiB, held.growthKiB / 1024.0, held.seconds, arena.growthKiB / 1024.0, arena.seconds);
    Ratio("data_client_recordset_memory_vs_value_bytes", held.growthKiB / 1024.0 / valueMiB, 1.6);
    // Every row held and every value read, against the plain loop copying every value into one arena.
    Ratio("data_client_recordset_every_row_held_vs_arena_time", heldSeconds, 1.1);
    if (heldOnly) {
      fs::remove_all(folder);
      return 0;
    }

    // Open returns once the first block is read, while the plain loop reads
    // every row: these two lines stay for their history, and the `held`
    // lines after them wait until the last row is there.
    const auto open = Best([&] { OpenClient(file, all); }, [&] { PlainReadAll(file, all); });
    Ratio("data_client_open_time", open.seconds, 1.3);
    Ratio("data_client_open_memory", open.memory, 1.5);
    const auto openHeld = Best([&] { OpenClientHeld(file, all); }, [&] { PlainReadAll(file, all); });
    Ratio("data_client_open_every_row_held_time", openHeld.seconds, 1.3);
    Ratio("data_client_open_every_row_held_memory", openHeld.memory, 1.5);

    const auto streamed = Best([&] { OursStream(file, all); }, [&] { PlainStream(file, all); });
    const Measured stream = streamed.ours;
    Ratio("data_stream_time", streamed.seconds, 1.1);
    const std::string tenth = all + " WHERE UserID <= " + std::to_string(kRows / 10);
    const Measured streamTenth = InChild([&] { OursStream(file, tenth); });
    Ratio("data_stream_memory_1000000_vs_100000_rows", stream.growthKiB / std::max(1.0, streamTenth.growthKiB), 1.1);

    std::vector<double> oursUpdate, plainUpdate;
    for (int i = 0; i < 5; ++i) {
      const std::string phone = "064 " + std::to_string(i);
      plainUpdate.push_back(InChild([&] { PlainUpdate(file, phone + "p"); }).seconds);
      int fds[2];
      if (pipe(fds) != 0) throw std::runtime_error("pipe");
      InChild([&] {
        double s = 0;
        OursUpdate(file, phone + "o", s);
        if (write(fds[1], &s, sizeof s) != static_cast<ssize_t>(sizeof s)) throw std::runtime_error("pipe");
      });
      double s = 0;
      if (read(fds[0], &s, sizeof s) != static_cast<ssize_t>(sizeof s)) throw std::runtime_error("pipe");
      close(fds[0]);
      close(fds[1]);
      oursUpdate.push_back(s);
    }
    Ratio("data_update_batch_10000_time", bench::Median(oursUpdate) / bench::Median(plainUpdate), 1.5);
    SendShapes(file);

    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    InChild([&] {
      // Best of three, the sizes taking turns, so that a busy moment of the
      // machine does not pass for a cost of the row count.
      double small = 1e300, large = 1e300;
      for (int round = 0; round < 3; ++round) {
        small = std::min(small, MovesPerRound(file, 1000));
        large = std::min(large, MovesPerRound(file, kRows));
      }
      const double ratio = large / small;
      if (write(fds[1], &ratio, sizeof ratio) != static_cast<ssize_t>(sizeof ratio)) throw std::runtime_error("pipe");
    });
    double moves = 0;
    if (read(fds[0], &moves, sizeof moves) != static_cast<ssize_t>(sizeof moves)) throw std::runtime_error("pipe");
    Ratio("data_moves_positions_bookmarks_1000000_vs_1000_rows", moves, 1.2);

    fs::remove_all(folder);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_data: %s\n", e.what());
    return 1;
  }
  return 0;
}
