// The caption names where the connection really went: parameters after the
// address (?host=, ?port=, ?dbname=, ?hostaddr=) send libpq elsewhere than
// the address says.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/ConnectedPlace.h"
#include "app/ServerOptions.h"
#include "tests/support/LinkProxy.h"
#include "tests/support/PgCluster.h"
#include "tests/support/TempFolder.h"

namespace {

// In the first case the address says ucionica, port 5432 and skola, yet the parameters replace all
// three, so the caption must show the socket folder, the cluster's port and the new database.
TEST(ConnectedPlace, TheCaptionNamesThePlaceLibpqReallyConnectedTo) {
  if (!testsupport::PgCluster::ServerPrograms()) GTEST_SKIP() << "the PostgreSQL server programs are not installed";
  testsupport::TempFolder folder;
  // Points libpq at a password file that does not exist, so that one in the user's home cannot
  // influence the connection.
  setenv("PGPASSFILE", (folder.Path() / "no-such-file").c_str(), 1);
  testsupport::PgCluster cluster;
  const std::string database = cluster.CreateDatabase();
  const std::string socket = cluster.SocketFolder().string(), port = std::to_string(cluster.Port());
  testsupport::LinkProxy proxy(cluster.SocketFolder() / (".s.PGSQL." + port));
  const std::string proxyPort = std::to_string(proxy.Port());
  struct Case {
    std::string dataSource, caption;
  } cases[] = {
      {"postgresql://ucionica:5432/skola?host=" + socket + "&port=" + port + "&dbname=" + database,
       " - " + database + " on " + socket + ":" + port},
      {"postgresql://127.0.0.1:" + proxyPort + "/skola?dbname=" + database, " - " + database + " on 127.0.0.1:" + proxyPort},
      {"postgresql:///skola?hostaddr=127.0.0.1&port=" + proxyPort + "&dbname=" + database,
       " - " + database + " on 127.0.0.1:" + proxyPort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataSource);
    const std::string string = "Provider=PostgreSQL;Data Source=" + c.dataSource + ";User ID=postgres";
    // Guards the case itself: if the address already gave this caption, the next check would prove
    // nothing.
    EXPECT_NE(app::WhereChangesGo(string), c.caption) << "the address alone names another place";
    EXPECT_EQ(app::ConnectedPlaceOf(string), c.caption);
  }
  EXPECT_EQ(app::ConnectedPlaceOf("Provider=PostgreSQL;Data Source=" + cluster.Uri(database) + ";User ID=postgres"),
            " - " + database + " on " + socket + ":" + port);
}

}  // namespace
