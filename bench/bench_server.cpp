// Chapter 3.2's whole click over 100,000 rows on a PostgreSQL server against
// `psql -At -c 'SELECT * FROM tbl_Korisnici'` to /dev/null; UpdateBatch of
// 10,000 changed rows against a plain libpq loop of one prepared UPDATE per
// row in one transaction. Both on a local cluster of the benchmark's own, on
// a Unix socket; medians of alternating rounds.
#include <QApplication>
#include <libpq-fe.h>

#include <cstring>

#include "bench/Chapter32Click.h"
#include "bench/ChapterBench.h"
#include "chapters/frmChapter32.h"
#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "tests/support/PgCluster.h"

namespace {

constexpr int kRounds = 5;
constexpr long kClickRows = 100'000;
constexpr long kSendRows = 10'000;

// Users of the sample's shape and letters, a Null telephone in every 12th row.
std::string UsersSql(long rows) {
  return testsupport::ServerSampleScript() +
         "; TRUNCATE tbl_Tekstovi, tbl_Korisnici RESTART IDENTITY;"
         "INSERT INTO tbl_Korisnici (\"Username\", \"Password\", \"Ime\", \"Prezime\", \"DatumRodjenja\", \"Telefon\") "
         "SELECT 'korisnik' || i, 'lozinka' || i, (ARRAY['Milan','Jelena','Dragan','Ana','Nikola','Marija'])[i % 6 + 1], "
         "(ARRAY['Marković','Petrović','Đurić','Šimić','Čupić','Ćosić','Živković'])[i % 7 + 1] || i, "
         "DATE '1970-01-01' + (i % 15000), CASE WHEN i % 12 = 0 THEN NULL ELSE '06' || (1000000 + i) END "
         "FROM generate_series(1, " + std::to_string(rows) + ") i; ANALYZE;";
}

class Raw {
 public:
  explicit Raw(const std::string& uri) : conn_(PQconnectdb((uri + "&user=postgres").c_str())) {
    if (PQstatus(conn_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn_));
  }
  ~Raw() { PQfinish(conn_); }
  void Exec(const char* sql) {
    PGresult* r = PQexec(conn_, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
    if (!ok) throw std::runtime_error(PQerrorMessage(conn_));
  }
  PGconn* get() const { return conn_; }

 private:
  PGconn* conn_;
};

// The limit: one prepared UPDATE per row, in one transaction.
void PlainUpdateLoop(const std::string& uri, const std::string& telephone) {
  Raw db(uri);
  db.Exec("BEGIN");
  PQclear(PQprepare(db.get(), "u", "UPDATE tbl_Korisnici SET \"Telefon\" = $1 WHERE \"UserID\" = $2", 2, nullptr));
  for (long id = 1; id <= kSendRows; ++id) {
    const std::string key = std::to_string(id);
    const char* values[] = {telephone.c_str(), key.c_str()};
    PGresult* r = PQexecPrepared(db.get(), "u", 2, values, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok) throw std::runtime_error(PQerrorMessage(db.get()));
  }
  db.Exec("COMMIT");
}

void Click(const std::string& connectionString) { bench::ClickChapter32(connectionString); }

void Measure() {
  testsupport::PgCluster cluster;
  // The loop writes a database of its own, so that it changes no row the recordset has read.
  const std::string clickDb = cluster.CreateDatabase(), sendDb = cluster.CreateDatabase(),
                    loopDb = cluster.CreateDatabase();
  cluster.Exec(clickDb, UsersSql(kClickRows));
  cluster.Exec(sendDb, UsersSql(kSendRows));
  cluster.Exec(loopDb, UsersSql(kSendRows));

  auto& form = chapters::frmChapter32::Instance();
  form.Show();
  const auto emptyBox = [&] { form.Ctl().txtData->SetText(""); };
  const std::vector<std::string> psql{"psql", "-At", "-h", cluster.SocketFolder().string(), "-p",
                                      std::to_string(cluster.Port()), "-U", "postgres", "-d", clickDb,
                                      "-c", "SELECT * FROM tbl_Korisnici"};
  const auto clicks = bench::MedianSeconds(
      kRounds, {{{}, [&] { return bench::RunChild(psql, true).seconds; }},
                bench::Timed([&] { Click(cluster.ConnectionString(clickDb)); }, emptyBox)});
  form.Unload();

  auto connection = std::make_shared<data::Connection>();
  connection->Open(cluster.ConnectionString(sendDb));
  data::Recordset rs;
  rs.SetCursorLocation(data::adUseClient);
  rs.Open("SELECT * FROM tbl_Korisnici", connection, data::adOpenDynamic, data::adLockBatchOptimistic);
  int round = 0;
  const auto changeEveryRow = [&] {
    const data::Value v = data::Value::Text("07" + std::to_string(1000000 + ++round));
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) rs.Fields("Telefon").SetValue(v);
  };
  const auto sends = bench::MedianSeconds(
      kRounds, {bench::Timed([&] { PlainUpdateLoop(cluster.Uri(loopDb), "08" + std::to_string(++round)); }),
                bench::Timed([&] { rs.UpdateBatch(); }, changeEveryRow)});
  std::printf("# medians of %d rounds: 100k rows: psql -At %.3f s, click %.3f s; 10k rows sent: plain libpq loop %.3f s,"
              " UpdateBatch %.3f s\n",
              kRounds, clicks[0], clicks[1], sends[0], sends[1]);
  bench::PrintRatio("server_chapter32_click_vs_psql", clicks[1] / clicks[0], 1.5);
  bench::PrintRatio("server_update_batch_vs_libpq_loop", sends[1] / sends[0], 1.3);
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWindowBench(argc, argv, "bench_server", [&] {
    Measure();
    return 0;
  });
}
