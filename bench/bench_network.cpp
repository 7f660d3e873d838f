// A PostgreSQL server behind the tests' proxy, which delays each way by 1 ms
// (a 2 ms round trip, as a school's network): a 12-row UpdateBatch against
// one round trip (SELECT 1), a 10,000-row UpdateBatch against a plain libpq
// loop of one prepared UPDATE per row without pipelining, and chapter 3.2's
// click over 10,000 rows against `psql -At -c 'SELECT * FROM tbl_Korisnici'`,
// all through the same proxy. Medians of rounds' own ratios.
#include <QApplication>
#include <libpq-fe.h>

#include <chrono>
#include <stdexcept>

#include "bench/Chapter32Click.h"
#include "bench/ChapterBench.h"
#include "bench/PlainLibpq.h"
#include "bench/ServerUsers.h"
#include "chapters/frmChapter32.h"
#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "tests/support/LinkProxy.h"
#include "tests/support/PgCluster.h"

namespace {

constexpr int kRounds = 5;
constexpr int kLargeRounds = 1;  // the plain loop alone takes 10,000 round trips, some 20 s
constexpr long kRows = 10'000;
constexpr auto kOneWay = std::chrono::microseconds(1000);

using Raw = bench::PlainConnection;

void PlainUpdateLoop(const std::string& uri, const std::string& telephone) {
  Raw db(uri);
  bench::PlainUpdateLoop(db, kRows, telephone);
}

// A client recordset of a table, every row's telephone changed before each send.
struct Sender {
  Sender(const std::string& connectionString) : connection(std::make_shared<data::Connection>()) {
    connection->Open(connectionString);
    rs.SetCursorLocation(data::adUseClient);
    rs.Open("SELECT * FROM tbl_Korisnici", connection, data::adOpenDynamic, data::adLockBatchOptimistic);
  }
  void ChangeEveryRow() {
    const data::Value v = data::Value::Text("07" + std::to_string(1000000 + ++round));
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) rs.Fields("Telefon").SetValue(v);
  }
  std::shared_ptr<data::Connection> connection;
  data::Recordset rs;
  int round = 0;
};

void Measure() {
  testsupport::PgCluster cluster;
  const std::string smallDb = cluster.CreateDatabase(), largeDb = cluster.CreateDatabase(),
                    loopDb = cluster.CreateDatabase(), clickDb = cluster.CreateDatabase();
  cluster.Exec(smallDb, testsupport::ServerSampleScript());
  cluster.Exec(largeDb, bench::ServerUsersSql(kRows));
  cluster.Exec(loopDb, bench::ServerUsersSql(kRows));
  cluster.Exec(clickDb, bench::ServerUsersSql(kRows));
  testsupport::LinkProxy proxy(cluster.SocketFolder() / (".s.PGSQL." + std::to_string(cluster.Port())));
  proxy.Delay(kOneWay);
  const std::string port = std::to_string(proxy.Port());
  const auto uri = [&](const std::string& db) { return "postgresql://127.0.0.1:" + port + "/" + db + "?user=postgres"; };
  const auto string = [&](const std::string& db) {
    return "Provider=PostgreSQL;Data Source=postgresql://127.0.0.1:" + port + "/" + db + ";User ID=postgres";
  };

  Raw pinger(uri(smallDb));
  Sender small(string(smallDb));
  const auto smallRounds = bench::SecondsOfRounds(
      kRounds * 4, {bench::Timed([&] { pinger.Exec("SELECT 1"); }),
                    bench::Timed([&] { small.rs.UpdateBatch(); }, [&] { small.ChangeEveryRow(); })});

  Sender large(string(largeDb));
  int loops = 0;
  const auto largeRounds = bench::SecondsOfRounds(
      kLargeRounds, {bench::Timed([&] { PlainUpdateLoop(uri(loopDb), "08" + std::to_string(++loops)); }),
                     bench::Timed([&] { large.rs.UpdateBatch(); }, [&] { large.ChangeEveryRow(); })});

  auto& form = chapters::frmChapter32::Instance();
  form.Show();
  const std::vector<std::string> psql{"psql", "-At", "-h", "127.0.0.1", "-p", port, "-U", "postgres", "-d", clickDb,
                                      "-c", "SELECT * FROM tbl_Korisnici"};
  const auto clickRounds = bench::SecondsOfRounds(
      kRounds, {{{}, [&] { return bench::RunChild(psql, true).seconds; }},
                bench::Timed([&] { bench::ClickChapter32(string(clickDb)); },
                             [&] { form.Ctl().txtData->SetText(""); })});
  form.Unload();

  const auto m = [](const std::vector<double>& v) { return bench::Median(v); };
  std::printf("# through a proxy adding %.1f ms a round trip: SELECT 1 %.2f ms, 12-row UpdateBatch %.2f ms; "
              "10k rows: plain libpq loop %.2f s, UpdateBatch %.3f s; 3.2 click over 10k rows %.3f s, psql -At %.3f s\n",
              2 * kOneWay.count() / 1000.0, m(smallRounds[0]) * 1e3, m(smallRounds[1]) * 1e3, m(largeRounds[0]),
              m(largeRounds[1]), m(clickRounds[1]), m(clickRounds[0]));
  bench::PrintRatio("network_update_batch_12_rows_in_round_trips", bench::MedianRatio(smallRounds[1], smallRounds[0]), 4);
  bench::PrintRatio("network_update_batch_10k_vs_libpq_loop", bench::MedianRatio(largeRounds[1], largeRounds[0]), 0.1);
  bench::PrintRatio("network_chapter32_click_10k_vs_psql", bench::MedianRatio(clickRounds[1], clickRounds[0]), 1.2);
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWindowBench(argc, argv, "bench_network", [&] {
    Measure();
    return 0;
  });
}
