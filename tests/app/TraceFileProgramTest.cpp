// `--trace-file PATH` in the program, run as a child: a path that is no
// regular file is refused at once (a FIFO without a reader never holds the
// start up), a file that cannot take more lines is said once and closed
// while the program goes on, and a database on a server is traced as the
// file is, each line naming its window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/app/ProgramRun.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PgCluster.h"

namespace {

namespace fs = std::filesystem;

std::string FileConnection(const fs::path& database) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + database.string();
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Every line of a trace file as JSON; a line that is none fails the test.
std::vector<QJsonObject> TraceLines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<QJsonObject> lines;
  for (std::string line; std::getline(in, line);) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
    lines.push_back(doc.object());
  }
  return lines;
}

struct RefusedPath {
  const char* name;
  std::function<fs::path(const fs::path& folder)> make;
  const char* why;
};

const RefusedPath kRefused[] = {
    {"a FIFO without a reader",
     [](const fs::path& folder) {
       const fs::path fifo = folder / "trace.fifo";
       EXPECT_EQ(mkfifo(fifo.c_str(), 0644), 0);
       return fifo;
     },
     "it is not a regular file"},
    {"a device", [](const fs::path&) { return fs::path("/dev/full"); }, "it is not a regular file"},
    {"a folder", [](const fs::path& folder) { return folder; }, "it is not a regular file"},
    {"in a missing folder", [](const fs::path& folder) { return folder / "no" / "trace.jsonl"; },
     "No such file or directory"},
};

TEST(TraceFileOfTheProgram, APathThatIsNoRegularFileIsRefusedAtOnce) {
  for (const RefusedPath& c : kRefused) {
    SCOPED_TRACE(c.name);
    apptest::InstalledProgram program;
    const fs::path path = c.make(program.Folder());
    const apptest::ProgramOutcome run = program.Run({"--trace-file", QString::fromStdString(path.string())});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("The trace file \"" + path.string() + "\" cannot be opened to write to (" + c.why + ")"),
              std::string::npos)
        << run.err;
  }
}

// A disk that fills while the program runs: here every file of the child
// stops growing a few bytes past the trace file's earlier lines.
TEST(TraceFileOfTheProgram, AFileThatFillsIsSaidOnceAndClosedAndTheProgramGoesOn) {
  apptest::InstalledProgram program;
  const fs::path trace = program.Folder() / "trace.jsonl";
  std::string earlier;
  while (earlier.size() < 200'000) earlier += "{\"earlier\":true}\n";
  { std::ofstream(trace, std::ios::binary) << earlier; }
  const long limit = static_cast<long>(earlier.size()) + 40;  // less than one line more
  const apptest::ProgramOutcome run =
      program.Run({"--connect", QString::fromStdString(FileConnection(program.Sample())), "--trace-file",
                   QString::fromStdString(trace.string())},
                  {}, false, limit);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "database: " + program.Sample().string() + "\n");
  const std::string said = "tralmona: The trace file \"" + trace.string() + "\" could not be written (File too large)";
  EXPECT_EQ(Count(run.err, said), 1u) << run.err;
  EXPECT_EQ(Count(run.err, "could not be written"), 1u) << "said once: " << run.err;
  EXPECT_EQ(testsupport::ReadFile(trace), earlier) << "the line begun is taken back, whole lines stay";
}

// Opening and closing the server's database are lines of the trace file,
// named by the main window in front.
TEST(TraceFileOfTheProgram, TracesADatabaseOnAServerNamingTheWindow) {
  if (!testsupport::PgCluster::ServerPrograms()) GTEST_SKIP() << "the PostgreSQL server's programs are not installed";
  testsupport::PgCluster cluster;
  const std::string database = cluster.CreateDatabase();
  cluster.Exec(database, testsupport::ServerSampleScript());
  apptest::InstalledProgram program;
  const fs::path trace = program.Folder() / "server.jsonl";
  const apptest::ProgramOutcome run =
      program.Run({"--connect", QString::fromStdString(cluster.ConnectionString(database)), "--trace-file",
                   QString::fromStdString(trace.string())},
                  {{"PGPASSFILE", QString::fromStdString((program.Folder() / "no-password-file").string())}});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<QJsonObject> lines = TraceLines(trace);
  // Start-up connects once to name the place in the caption, then the check
  // of the database connects again: each an OPEN and its CLOSE.
  ASSERT_EQ(lines.size(), 4u) << testsupport::ReadFile(trace);
  for (size_t i = 0; i < lines.size(); i += 2) {
    EXPECT_EQ(lines[i]["sql"].toString().toStdString(), "OPEN " + cluster.Uri(database));
    EXPECT_EQ(lines[i + 1]["sql"].toString().toStdString(), "CLOSE " + cluster.Uri(database));
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i]["kind"], "connection");
    EXPECT_EQ(lines[i]["outcome"], "done");
    // No window is shown yet while the caption's place is learnt.
    EXPECT_EQ(lines[i]["window"].toString().toStdString(), i < 2 ? "" : "frmMain") << i;
  }
}

}  // namespace
