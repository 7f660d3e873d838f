// Chapter 3.2's whole click over 100,000 rows on a PostgreSQL server against
// `psql -At -c 'SELECT * FROM tbl_Korisnici'` to /dev/null; UpdateBatch of
// 10,000 changed rows against a plain libpq loop of one prepared UPDATE per
// row in one transaction. Both on a local cluster of the benchmark's own, on
// a Unix socket; medians of alternating rounds. Then each of the three
// shapes of a send (SendShapes.h) against a libpq loop running the checked
// statements row by row and one with the key alone, each contender's
// connection opened before the clock starts; each ratio the median of the
// rounds' own.
#include <QApplication>
#include <libpq-fe.h>

#include <cstring>
#include <optional>
#include <vector>

#include "bench/Chapter32Click.h"
#include "bench/ChapterBench.h"
#include "bench/PlainLibpq.h"
#include "bench/ServerUsers.h"
#include "bench/SendShapes.h"
#include "chapters/frmChapter32.h"
#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "tests/support/PgCluster.h"

namespace {

constexpr int kRounds = 5;
constexpr long kClickRows = 100'000;
constexpr long kSendRows = 10'000;

// The benches' own connections log in as the cluster's superuser.
class Raw final : public bench::PlainConnection {
 public:
  explicit Raw(const std::string& uri) : PlainConnection(uri + "&user=postgres") {}
};

// The limit: one prepared UPDATE per row, in one transaction.
void PlainUpdateLoop(const std::string& uri, const std::string& telephone) {
  Raw db(uri);
  bench::PlainUpdateLoop(db, kSendRows, telephone);
}

// The rows of a shape for a libpq loop: key, column, value read, new value.
struct ServerShape {
  struct Row {
    std::string key;
    std::size_t column = 0;
    std::optional<std::string> read;
    std::string value;
  };
  std::unique_ptr<Raw> db;
  std::vector<Row> rows;
};

ServerShape ReadServerShape(const std::string& uri, const bench::SendShape& shape, int round) {
  ServerShape p;
  p.db = std::make_unique<Raw>(uri);
  const std::string sql = "SELECT \"UserID\", \"Telefon\", \"Prezime\", \"Ime\", \"Password\" FROM tbl_Korisnici"
                          " WHERE \"UserID\" <= " + std::to_string(shape.rows) + " ORDER BY \"UserID\"";
  PGresult* r = PQexec(p.db->get(), sql.c_str());
  if (PQresultStatus(r) != PGRES_TUPLES_OK) {
    PQclear(r);
    throw std::runtime_error(PQerrorMessage(p.db->get()));
  }
  for (int i = 0; i < PQntuples(r); ++i) {
    ServerShape::Row row;
    row.key = PQgetvalue(r, i, 0);
    row.column = bench::ColumnIndexOf(shape, i + 1);
    const int field = 1 + static_cast<int>(row.column);
    if (!PQgetisnull(r, i, field)) row.read = PQgetvalue(r, i, field);
    row.value = bench::NewValueOf(round, i + 1);
    p.rows.push_back(std::move(row));
  }
  PQclear(r);
  return p;
}

// One transaction, a statement per column prepared as it is first needed.
void SendServerShape(const ServerShape& p, bool checked) {
  Raw& db = *p.db;
  db.Exec("BEGIN");
  bool prepared[bench::kColumnsInTurn.size()] = {};
  for (const ServerShape::Row& row : p.rows) {
    const std::string name = (checked ? "c" : "p") + std::to_string(row.column);
    if (!prepared[row.column]) {
      const std::string column = std::string("\"") + bench::kColumnsInTurn[row.column] + "\"";
      const std::string sql = "UPDATE tbl_Korisnici SET " + column + " = $1 WHERE \"UserID\" = $2" +
                              (checked ? " AND " + column + " IS NOT DISTINCT FROM $3" : "");
      PGresult* r = PQprepare(db.get(), name.c_str(), sql.c_str(), checked ? 3 : 2, nullptr);
      const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
      PQclear(r);
      if (!ok) throw std::runtime_error(PQerrorMessage(db.get()));
      prepared[row.column] = true;
    }
    const char* values[] = {row.value.c_str(), row.key.c_str(), row.read ? row.read->c_str() : nullptr};
    PGresult* r = PQexecPrepared(db.get(), name.c_str(), checked ? 3 : 2, values, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK && std::strcmp(PQcmdTuples(r), "1") == 0;
    PQclear(r);
    if (!ok) throw std::runtime_error("a libpq loop missed a row: " + std::string(PQerrorMessage(db.get())));
  }
  db.Exec("COMMIT");
}

void MeasureShapes(const testsupport::PgCluster& cluster, const std::string& sendDb, const std::string& loopDb) {
  int round = 0;
  for (const bench::SendShape& shape : bench::SendShapes(kSendRows)) {
    bench::ChangedRows ours;
    ServerShape checked, plain;
    const auto seconds = bench::SecondsOfRounds(
        shape.rows < 1000 ? 101 : kRounds,
        {{[&] {
            auto connection = std::make_shared<data::Connection>();
            connection->Open(cluster.ConnectionString(sendDb));
            ours = bench::ChangeShapeOn(std::move(connection), shape, ++round);
          },
          [&] { return bench::Seconds([&] { ours.rs->UpdateBatch(); }); }},
         {[&] { checked = ReadServerShape(cluster.Uri(loopDb), shape, ++round); },
          [&] { return bench::Seconds([&] { SendServerShape(checked, true); }); }},
         {[&] { plain = ReadServerShape(cluster.Uri(loopDb), shape, ++round); },
          [&] { return bench::Seconds([&] { SendServerShape(plain, false); }); }}});
    ours = {};
    checked = {};
    plain = {};
    const std::vector<double> m = bench::Medians(seconds);
    std::printf("# %s on the server, medians of %zu rounds: UpdateBatch %.3f ms, checked loop %.3f ms, plain loop %.3f ms\n",
                shape.name.c_str(), seconds[0].size(), m[0] * 1e3, m[1] * 1e3, m[2] * 1e3);
    const std::string line = "server_update_batch_" + shape.name;
    bench::PrintRatio((line + "_vs_checked_libpq_loop").c_str(), bench::MedianRatio(seconds[0], seconds[1]), 1.3);
    bench::PrintRatio((line + "_vs_plain_libpq_loop").c_str(), bench::MedianRatio(seconds[0], seconds[2]), 1.35);
  }
}

void Click(const std::string& connectionString) { bench::ClickChapter32(connectionString); }

void Measure() {
  testsupport::PgCluster cluster;
  // The loop writes a database of its own, so that it changes no row the recordset has read.
  const std::string clickDb = cluster.CreateDatabase(), sendDb = cluster.CreateDatabase(),
                    loopDb = cluster.CreateDatabase();
  cluster.Exec(clickDb, bench::ServerUsersSql(kClickRows));
  cluster.Exec(sendDb, bench::ServerUsersSql(kSendRows));
  cluster.Exec(loopDb, bench::ServerUsersSql(kSendRows));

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
  rs.Close();
  MeasureShapes(cluster, sendDb, loopDb);
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWindowBench(argc, argv, "bench_server", [&] {
    Measure();
    return 0;
  });
}
