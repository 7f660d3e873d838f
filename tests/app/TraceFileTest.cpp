// `--trace-file PATH`: every event of the data layer appended to the file as
// one JSON object a line, read back here as JSON; values exactly as given;
// no password or connection string in it.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>
#include <fstream>

#include "app/ActiveWindowName.h"
#include "app/TraceFileOption.h"
#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "tests/support/RecordingListener.h"
#include "tests/support/Recorder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UsersFile.h"

namespace {

// Follows the trace file from the command line to its lines on disk: finding the path among the
// arguments, writing the data layer's events, refusing a file that cannot be opened, and naming
// the window in front. The main test edits one row through a Recordset while the trace runs, then
// stops it and reads the file back with ReadLines. That helper yields the raw text, searched for
// secrets, and the parsed objects, checked field by field. The tests that expect error boxes take
// them from the shared recorder, so each count covers the calls since the last take.
struct OptionCase {
  const char* name;
  QStringList arguments;
  // No value means the option is absent; an empty string means it was given with nothing after it.
  // The two must stay apart, since StartTraceFile refuses the second with a box.
  std::optional<std::string> path;
};

TEST(TraceFileOption, FindsThePathInEitherForm) {
  const OptionCase cases[] = {
      {"none", {"tralmona"}, std::nullopt},
      {"separate", {"tralmona", "--trace-file", "t.jsonl"}, "t.jsonl"},
      {"joined", {"tralmona", "--trace-file=/tmp/a b.jsonl"}, "/tmp/a b.jsonl"},
      {"with others", {"tralmona", "--other", "--trace-file", "x"}, "x"},
      {"no path after it", {"tralmona", "--trace-file"}, ""},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::TraceFilePath(c.arguments), c.path);
  }
}

// Appends to text rather than replacing it. A line that fails to parse is reported but still adds
// an empty object, so an index into the result is the line's position in the file.
std::vector<QJsonObject> ReadLines(const std::filesystem::path& file, std::string* text) {
  std::ifstream in(file);
  std::vector<QJsonObject> objects;
  for (std::string line; std::getline(in, line);) {
    *text += line + "\n";
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
    EXPECT_TRUE(doc.isObject()) << line;
    objects.push_back(doc.object());
  }
  return objects;
}

TEST(TraceFile, EveryEventIsAJsonLineWithTheValuesAsGivenAndNoSecret) {
  testsupport::TempFolder dir;
  const auto db = dir / "db1.mdb";
  const auto trace = dir / "trace.jsonl";
  testsupport::CreateUsersFile(db, testsupport::NumberedUsers(3));
  { std::ofstream(trace) << "{\"earlier\":true}\n"; }  // a file appended to, not replaced

  ASSERT_TRUE(app::StartTraceFile({"tralmona", "--trace-file", QString::fromStdString(trace.string())}));
  // Double quotes and a tab need escaping in JSON, the apostrophe has a meaning in SQL, and the
  // accented letters need the encoding kept, so any slip on the way changes the text compared
  // below.
  const std::string typed = "Šćepan \"Đole\" O'Žić\tčć";
  {
    auto connection = std::make_shared<data::Connection>();
    // The three passwords, two in the string and one passed as an argument, share one stem, so a
    // single search of the text covers them all.
    connection->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db.string() +
                         ";Jet OLEDB:Database Password=geheim1;Password=geheim2",
                     "admin", "geheim3");
    data::Recordset rs;
    rs.SetCursorLocation(data::adUseClient);
    // With a client cursor and batch locking the three new values wait for UpdateBatch, which is
    // why one UPDATE is expected to carry them all.
    rs.Open("SELECT * FROM tbl_Korisnici", connection, data::adOpenDynamic, data::adLockBatchOptimistic);
    // Moves to the second row, so the key looked for among the UPDATE's values is 2.
    rs.MoveNext();
    rs.Fields("Ime").SetValue(data::Value::Text(typed));
    rs.Fields("DatumRodjenja").SetValue(data::Value::Date({1987, 5, 20}));
    rs.Fields("Telefon").SetValue(data::Value::Null());
    rs.UpdateBatch();
    rs.Close();
    connection->Close();
  }
  // Stopped after the connection has closed, as the last line not marked as the engine's must be
  // of kind "connection".
  app::StopTraceFile();

  std::string text;
  const std::vector<QJsonObject> lines = ReadLines(trace, &text);
  EXPECT_EQ(text.find("geheim"), std::string::npos) << text;
  EXPECT_EQ(text.find("Provider="), std::string::npos) << text;
  // An assertion that ends the test, because the fixed indexes below would otherwise reach past
  // the end. The line written beforehand counts as one of the eight.
  ASSERT_GE(lines.size(), 8u) << text;
  EXPECT_TRUE(lines[0]["earlier"].toBool());

  const auto update = std::find_if(lines.begin(), lines.end(), [](const QJsonObject& o) {
    return o["kind"] == "statement" && o["sql"].toString().startsWith("UPDATE");
  });
  ASSERT_NE(update, lines.end()) << text;
  const QJsonObject& u = *update;
  EXPECT_EQ(u["call"], "UpdateBatch");
  EXPECT_EQ(u["rows"].toInt(), 1);
  EXPECT_EQ(u["outcome"], "done");
  EXPECT_GE(u["durationMicros"].toInteger(), 0);
  EXPECT_TRUE(u["time"].toString().endsWith("Z")) << u["time"].toString().toStdString();
  const QJsonArray values = u["values"].toArray();
  EXPECT_TRUE(values.contains(QString::fromStdString(typed))) << text;
  EXPECT_TRUE(values.contains("1987-05-20")) << text;
  // A Null must appear as JSON null, not as an empty text or a missing entry; likewise the key
  // below is matched as a number, not as "2".
  EXPECT_TRUE(values.contains(QJsonValue::Null)) << text;
  EXPECT_TRUE(values.contains(2)) << text;  // the row's key

  // What the engine ran for itself (reading the file's catalogue as it opens
  // it) is marked as such, and only that.
  std::vector<QString> kinds;
  // Filled in step with kinds, so one index serves both. Entry 0 is the line written beforehand,
  // which has no kind; the first traced event is therefore entry 1.
  std::vector<QJsonObject> learners;
  for (const QJsonObject& o : lines) {
    if (o.contains("origin")) {
      EXPECT_EQ(o["origin"], "engine");
      continue;
    }
    kinds.push_back(o["kind"].toString());
    learners.push_back(o);
  }
  EXPECT_NE(learners.size(), lines.size()) << "the engine's own statements are told";
  EXPECT_EQ(kinds[1], "connection");
  // The opening is logged with the file's path alone, in place of the connection string.
  EXPECT_EQ(learners[1]["sql"].toString().toStdString(), "OPEN " + db.string());
  EXPECT_EQ(kinds.back(), "connection");
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), "transaction"), kinds.end());
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), "call"), kinds.end());
}

TEST(TraceFile, AFileThatCannotBeOpenedEndsTheProgramWithTheErrorBox) {
  testsupport::TempFolder dir;
  // The folder "no" was never made, so the file cannot be created in it.
  EXPECT_FALSE(app::StartTraceFile({"tralmona", "--trace-file", QString::fromStdString((dir / "no" / "such.jsonl").string())}));
  auto boxes = testsupport::CurrentRecorder().TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains("such.jsonl")) << boxes[0].text.toStdString();
  EXPECT_FALSE(app::StartTraceFile({"tralmona", "--trace-file"}));
  EXPECT_EQ(testsupport::CurrentRecorder().TakeBoxes().size(), 1u);
}

// The window named is the one in front: the last shown that is still
// visible, as a modal chapter window is shown over the main window.
TEST(TraceFile, EachEventNamesTheWindowInFront) {
  testsupport::TempFolder dir;
  const auto db = dir / "db1.mdb";
  testsupport::CreateUsersFile(db, testsupport::NumberedUsers(1));
  app::NameWindowsForTrace();
  QWidget main, chapter;
  main.setObjectName("frmMain");
  chapter.setObjectName("frmChapter35");
  testsupport::RecordingListener listener(false);
  // Opens a connection just to cause an event and returns the window named by the first one. The
  // "(none)" answer turns a missing event into a readable mismatch, where front() on an empty list
  // would be undefined.
  const auto windowOfAnOpening = [&] {
    {
      data::Connection connection;
      connection.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db.string());
    }
    const auto events = listener.Take();
    return events.empty() ? std::string("(none)") : events.front().window;
  };
  main.show();
  EXPECT_EQ(windowOfAnOpening(), "frmMain");
  chapter.show();
  EXPECT_EQ(windowOfAnOpening(), "frmChapter35");
  // Hiding the chapter without showing the main window again proves that the name falls back to a
  // window shown earlier.
  chapter.hide();
  EXPECT_EQ(windowOfAnOpening(), "frmMain");
  main.hide();
}

}  // namespace
