// UpdateBatch on a users table of 1,000,000 rows kept in /dev/shm, so that
// no disk hides what the layer itself costs: 10,000 and 100,000 changed rows
// against a plain prepared UPDATE loop in one transaction; and the same with
// a conflict every 100 rows (another writer changed the row after it was
// read) against that loop with the same optimistic check, the row found by
// its key and the value it had when read; and the send with no conflict
// against that checked loop with none. All in the same rounds, with
// QSqlTableModel::submitAll of the 10,000 rows for scale. Only the send is
// timed; reading and changing the rows come before the clock starts. Each
// ratio is the median of the rounds' own ratios; the times printed are each
// contender's median.
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>

#include "bench/BenchSupport.h"
#include "bench/ChangedRows.h"
#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"

namespace {

constexpr long kRows = 1'000'000;
// A send of 10,000 rows takes about 15 ms, so a burst of the machine's
// other work can take a whole round: nine rounds keep it out of the medians.
constexpr int kRounds = 9;
constexpr long kConflictEvery = 100;

// A round's new telephone numbers, different from every round before, so
// that every row really changes.
std::vector<std::string> NewPhones(long rows) {
  static int round = 0;
  ++round;
  std::vector<std::string> phones;
  phones.reserve(static_cast<std::size_t>(rows));
  for (long i = 1; i <= rows; ++i) phones.push_back("06" + std::to_string(round % 10) + " " + std::to_string(i));
  return phones;
}

// Another program's writer changing every 100th row after it was read.
void OtherWriterChanges(const bench::fs::path& file, long rows) {
  bench::Db db(file);
  db.Exec("UPDATE tbl_Korisnici SET Telefon = 'changed ' || random() WHERE UserID <= " + std::to_string(rows) +
          " AND UserID % " + std::to_string(kConflictEvery) + " = 0");
}

// --- the data layer ---

using OurBatch = bench::ChangedRows;

OurBatch ChangeRows(const bench::fs::path& file, long rows) {
  const std::vector<std::string> phones = NewPhones(rows);
  return bench::ChangeEveryPhone(file, rows, [&](long n) { return phones[static_cast<std::size_t>(n - 1)]; });
}

// Conflicting rows are reported as one run-time error once the others are saved.
void Send(OurBatch& b, bool conflictsExpected) {
  try {
    b.rs->UpdateBatch(data::adAffectAll);
    if (conflictsExpected) throw std::runtime_error("UpdateBatch saw no conflict");
  } catch (const data::RuntimeError&) {
    if (!conflictsExpected) throw;
  }
}

// --- the plain loop ---

struct PlainBatch {
  std::vector<sqlite3_int64> keys;
  std::vector<std::optional<std::string>> read;  // the values read, for the optimistic check
  std::vector<std::string> phones;
};

PlainBatch ReadRows(const bench::fs::path& file, long rows) {
  PlainBatch b;
  bench::Db db(file, SQLITE_OPEN_READONLY);
  bench::Stmt s(db, "SELECT UserID, Telefon FROM tbl_Korisnici WHERE UserID <= " + std::to_string(rows));
  while (s.Step()) {
    b.keys.push_back(sqlite3_column_int64(s.get(), 0));
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1));
    b.read.push_back(t ? std::optional<std::string>(t) : std::nullopt);
  }
  b.phones = NewPhones(rows);
  return b;
}

// Gives the rows that were not saved.
long PlainSend(const bench::fs::path& file, const PlainBatch& b, bool checked) {
  bench::Db db(file);
  db.Exec("BEGIN");
  bench::Stmt update(db, checked ? "UPDATE tbl_Korisnici SET Telefon = ?1 WHERE UserID IS ?2 AND Telefon IS ?3"
                                 : "UPDATE tbl_Korisnici SET Telefon = ?1 WHERE UserID = ?2");
  long conflicts = 0;
  for (std::size_t i = 0; i < b.keys.size(); ++i) {
    sqlite3_bind_text(update.get(), 1, b.phones[i].data(), static_cast<int>(b.phones[i].size()), SQLITE_STATIC);
    sqlite3_bind_int64(update.get(), 2, b.keys[i]);
    if (checked) {
      if (b.read[i]) sqlite3_bind_text(update.get(), 3, b.read[i]->data(), static_cast<int>(b.read[i]->size()), SQLITE_STATIC);
      else sqlite3_bind_null(update.get(), 3);
    }
    update.Step();
    update.Reset();
    if (sqlite3_changes(db.get()) != 1) ++conflicts;
  }
  db.Exec("COMMIT");
  return conflicts;
}

// --- Qt's table model ---

struct QtBatch {
  QString name;
  std::unique_ptr<QSqlTableModel> model;
  ~QtBatch() {
    model.reset();
    if (!name.isEmpty()) QSqlDatabase::removeDatabase(name);
  }
};

void QtChangeRows(QtBatch& b, const bench::fs::path& file, long rows) {
  static int count = 0;
  b.model.reset();
  if (!b.name.isEmpty()) QSqlDatabase::removeDatabase(b.name);
  b.name = "batch" + QString::number(++count);
  QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", b.name);
  db.setDatabaseName(QString::fromStdString(file.string()));
  if (!db.open()) throw std::runtime_error("Qt cannot open the file");
  b.model = std::make_unique<QSqlTableModel>(nullptr, db);
  b.model->setTable("tbl_Korisnici");
  b.model->setEditStrategy(QSqlTableModel::OnManualSubmit);
  b.model->setFilter("UserID <= " + QString::number(rows));
  if (!b.model->select()) throw std::runtime_error("QSqlTableModel cannot select");
  while (b.model->canFetchMore()) b.model->fetchMore();
  const int phone = b.model->record().indexOf("Telefon");
  const std::vector<std::string> phones = NewPhones(rows);
  for (int r = 0; r < b.model->rowCount(); ++r)
    b.model->setData(b.model->index(r, phone), QString::fromStdString(phones[static_cast<std::size_t>(r)]));
}

void QtSubmit(QtBatch& b) {
  if (!b.model->submitAll()) throw std::runtime_error("submitAll: " + b.model->lastError().text().toStdString());
}

void Measure() {
  bench::Folder folder("/dev/shm");
  const bench::fs::path file = folder / "users-1m.db";
  bench::MakeUsers(file, kRows);

  for (const long rows : {10'000L, 100'000L}) {
    OurBatch ours;
    PlainBatch plain;
    QtBatch qt;
    std::vector<bench::Contender> contenders = {
        {[&] { ours = ChangeRows(file, rows); }, [&] { return bench::Seconds([&] { Send(ours, false); }); }},
        {[&] { plain = ReadRows(file, rows); }, [&] { return bench::Seconds([&] { PlainSend(file, plain, false); }); }},
        {[&] { ours = ChangeRows(file, rows), OtherWriterChanges(file, rows); },
         [&] { return bench::Seconds([&] { Send(ours, true); }); }},
        {[&] { plain = ReadRows(file, rows), OtherWriterChanges(file, rows); },
         [&] {
           long conflicts = 0;
           const double s = bench::Seconds([&] { conflicts = PlainSend(file, plain, true); });
           if (conflicts != rows / kConflictEvery) throw std::runtime_error("the checked loop missed conflicts");
           return s;
         }},
        // The same check with no other writer: the statements UpdateBatch
        // runs, so what lies between the two is the layer's own work.
        {[&] { plain = ReadRows(file, rows); },
         [&] {
           long conflicts = 0;
           const double s = bench::Seconds([&] { conflicts = PlainSend(file, plain, true); });
           if (conflicts != 0) throw std::runtime_error("the checked loop saw conflicts with no other writer");
           return s;
         }},
    };
    if (rows == 10'000)
      contenders.push_back({[&] { QtChangeRows(qt, file, rows); },
                            [&] {
                              const double s = bench::Seconds([&] { QtSubmit(qt); });
                              qt.model.reset();  // it reads the table again, holding a lock on it
                              return s;
                            }});
    const auto rounds = bench::SecondsOfRounds(kRounds, contenders);
    const std::vector<double> m = bench::Medians(rounds);
    const auto ratio = [&](std::size_t measured, std::size_t baseline) {
      return bench::MedianRatio(rounds[measured], rounds[baseline]);
    };
    ours = {};
    const std::string n = std::to_string(rows);
    std::printf(
        "# %s changed rows on tmpfs, medians of %d rounds: UpdateBatch %.4f s, prepared UPDATE loop %.4f s;"
        " with a conflict every %ld rows: UpdateBatch %.4f s, the loop with the same check %.4f s;"
        " the checked loop with no conflict %.4f s",
        n.c_str(), kRounds, m[0], m[1], kConflictEvery, m[2], m[3], m[4]);
    if (m.size() > 5) std::printf("; QSqlTableModel::submitAll %.4f s", m[5]);
    std::printf("\n");
    bench::PrintRatio(("data_update_batch_" + n + "_vs_prepared_loop_tmpfs").c_str(), ratio(0, 1), 1.15);
    bench::PrintRatio(("data_update_batch_" + n + "_conflicts_vs_checked_loop_tmpfs").c_str(), ratio(2, 3), 1.15);
    // Against the statements a send of rows one by one runs: what the layer
    // adds to them, apart from what the check costs the engine.
    bench::PrintRatio(("data_update_batch_" + n + "_vs_checked_loop_no_conflict_tmpfs").c_str(), ratio(0, 4), 1.15);
  }
}

}  // namespace

// `bench_update_batch profile <rows> <rounds> [file] [ours|conflicts|plain|plain-checked]`:
// one contender alone, round after round, for a profiler to watch (callgrind with
// --toggle-collect on Recordset::UpdateBatch, perf stat, heaptrack). The
// users file is made once, or reused when given and already there.
int Profile(int argc, char** argv) {
  const long rows = argc > 2 ? std::stol(argv[2]) : 10'000;
  const int rounds = argc > 3 ? std::stoi(argv[3]) : 3;
  std::optional<bench::Folder> folder;
  bench::fs::path file;
  if (argc > 4) {
    file = argv[4];
  } else {
    folder.emplace("/dev/shm");
    file = *folder / "users-1m.db";
  }
  if (!bench::fs::exists(file)) bench::MakeUsers(file, kRows);
  const std::string what = argc > 5 ? argv[5] : "ours";
  const bool conflicts = what == "conflicts" || what == "plain-checked";
  const bool plain = what == "plain" || what == "plain-checked";
  // The processor time of this thread alone, as well: on a shared machine it
  // varies less than the time on the clock.
  const auto threadSeconds = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  std::vector<double> seconds, processor;
  // The first round is not counted: the file may hold the values it sets,
  // left by an earlier run, and then few rows would change.
  for (int round = -1; round < rounds; ++round) {
    const auto timed = [&](const std::function<void()>& work) {
      if (round < 0) return work();
      const double start = threadSeconds();
      seconds.push_back(bench::Seconds(work));
      processor.push_back(threadSeconds() - start);
    };
    if (plain) {
      const PlainBatch batch = ReadRows(file, rows);
      if (conflicts) OtherWriterChanges(file, rows);
      timed([&] { PlainSend(file, batch, conflicts); });
    } else {
      OurBatch ours = ChangeRows(file, rows);
      if (conflicts) OtherWriterChanges(file, rows);
      timed([&] { Send(ours, conflicts); });
    }
  }
  std::printf("# %s of %ld rows, median of %d rounds: %.4f s, processor %.4f s\n", what.c_str(), rows, rounds,
              bench::Median(seconds), bench::Median(processor));
  return 0;
}

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  try {
    if (argc > 1 && std::string(argv[1]) == "profile") return Profile(argc, argv);
    Measure();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_update_batch: %s\n", e.what());
    return 1;
  }
  return 0;
}
