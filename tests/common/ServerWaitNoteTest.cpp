// The note that comes up while a server call takes long: the windows keep
// painting, the note takes every input, and "Prekini" stops the call on the
// server, which ends as a failure in the standard way.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdlib>

#include "common/ServerWaitNote.h"
#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "data/engine/ServerWait.h"
#include "tests/support/PgCluster.h"
#include "ui/WaitNote.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A window that counts how often it was painted.
class PaintCounter final : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(ServerWaitNote, TheWindowBelowKeepsPaintingWhileTheNoteTakesTheInput) {
  PaintCounter window;
  window.resize(300, 200);
  window.show();
  QApplication::processEvents();
  common::ServerWaitNote waits;
  waits.WaitBegins();
  ASSERT_NE(waits.Note(), nullptr);
  EXPECT_TRUE(waits.Note()->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), waits.Note()) << "no other window takes input";
  EXPECT_EQ(waits.Note()->findChild<QLabel*>()->text(), QString::fromUtf8("Čekam server…"));
  EXPECT_EQ(waits.Note()->StopButton()->accessibleName(), "Prekini");
  EXPECT_TRUE(waits.Note()->StopButton()->hasFocus() || waits.Note()->focusWidget() == waits.Note()->StopButton());

  const int before = window.paints;
  window.update();
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(waits.KeepWaiting());
  EXPECT_GT(window.paints, before);

  QTest::keyClick(waits.Note(), Qt::Key_Escape);
  EXPECT_FALSE(waits.KeepWaiting()) << "Escape stops the call as Prekini does";
  waits.WaitEnds();
  EXPECT_EQ(waits.Note(), nullptr);
}

// A statement that would run for a minute, on a real server: the note comes
// up, "Prekini" is clicked, and the server stops the statement.
TEST(ServerWaitNote, PrekiniStopsALongStatementOnTheServer) {
  if (!testsupport::PgCluster::ServerPrograms()) GTEST_SKIP() << "the PostgreSQL server programs are not installed";
  testsupport::PgCluster cluster;
  const std::string database = cluster.CreateDatabase();
  data::engine::ServerTimeLimits limits;
  limits.noticeAfter = milliseconds(100);
  data::engine::SetServerTimeLimits(limits);
  common::ShowServerWaits();

  auto connection = std::make_shared<data::Connection>();
  connection->Open(cluster.ConnectionString(database));
  bool noteSeen = false;
  QTimer clicker;
  QObject::connect(&clicker, &QTimer::timeout, [&] {
    if (auto* note = qobject_cast<ui::WaitNote*>(QApplication::activeModalWidget())) {
      noteSeen = true;
      QTest::mouseClick(note->StopButton(), Qt::LeftButton);
      clicker.stop();
    }
  });
  clicker.start(50);
  const auto start = Clock::now();
  std::string said;
  try {
    data::Recordset rs;
    rs.Open("SELECT pg_sleep(60)", connection);
  } catch (const data::RuntimeError& e) {
    said = e.Description();
  }
  const auto took = Clock::now() - start;
  data::engine::SetWaitObserver(nullptr);
  data::engine::SetServerTimeLimits({});
  EXPECT_TRUE(noteSeen);
  EXPECT_LT(took, std::chrono::seconds(5));
  EXPECT_NE(said.find("cancel"), std::string::npos) << said;
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the note went with the call";
  EXPECT_EQ(cluster.Scalar("postgres", "SELECT count(*) FROM pg_stat_activity WHERE state = 'active' AND query LIKE '%pg_sleep(60)%' AND pid <> pg_backend_pid()"), "0");
  // The connection is still there for the next call.
  data::Recordset again;
  again.Open("SELECT 1", connection);
  EXPECT_FALSE(again.Eof());
}

}  // namespace
