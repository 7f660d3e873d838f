// The command line is read before any window exists: the parser as a table,
// then the built program itself, run as a child without a display, for what
// it writes and the status it ends with.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

using Action = app::CommandLine::Action;

// One row of the parser's table. The text in `mistake` is looked for as a part of what the parser
// reports, so an empty one matches whatever is there and such a row rests on its action alone.
struct ParseCase {
  const char* name;
  std::vector<std::string> arguments;
  Action action;
  const char* mistake;  // a part of what the mistake says
};

// The rows fix an order of precedence that does not depend on where an option stands: a mistake
// beats help, help beats version, and version beats a reset. For example "--help --bogus" is a
// Mistake although the help option came first. Names must match whole, so "--vers" is unknown and
// not taken as short for "--version".
const ParseCase kParses[] = {
    {"Nothing", {}, Action::Run, ""},
    {"Help", {"--help"}, Action::Help, ""},
    {"Version", {"--version"}, Action::Version, ""},
    {"ResetData", {"--reset-data"}, Action::ResetData, ""},
    {"HelpWinsOverVersion", {"--version", "--help"}, Action::Help, ""},
    {"VersionWinsOverReset", {"--reset-data", "--version"}, Action::Version, ""},
    {"Unknown", {"--bogus"}, Action::Mistake, "unknown option '--bogus'"},
    {"UnknownAfterHelp", {"--help", "--bogus"}, Action::Mistake, "unknown option '--bogus'"},
    {"SingleDash", {"-h"}, Action::Mistake, "unexpected argument '-h'"},
    {"StrayArgument", {"db1.mdb"}, Action::Mistake, "unexpected argument 'db1.mdb'"},
    {"ValueOnASwitch", {"--version=2"}, Action::Mistake, "option '--version' takes no value"},
    {"PrefixOfAnOption", {"--vers"}, Action::Mistake, "unknown option '--vers'"},
    {"TraceFile", {"--trace-file", "t.jsonl"}, Action::Run, ""},
    {"TraceFileWithoutPath", {"--trace-file"}, Action::Mistake, "option '--trace-file' needs a value"},
};

TEST(CommandLine, ReadsEachOptionAndRefusesWhatItDoesNotKnow) {
  for (const ParseCase& c : kParses) {
    SCOPED_TRACE(c.name);
    const app::CommandLine line = app::ParseCommandLine(c.arguments);
    EXPECT_EQ(line.action, c.action);
    // Searching for "" finds it at position 0, which is not npos, so rows without a mistake pass
    // this line.
    EXPECT_NE(line.mistake.find(c.mistake), std::string::npos) << line.mistake;
  }
}

// An option with a value, as a later option such as "--trace-file PATH"
// will be: the value follows as the next argument or after '='.
TEST(CommandLine, AnOptionWithAValueTakesTheNextArgumentOrWhatFollowsTheEqualsSign) {
  // Declared before `options` because the added option's callback holds a reference to it and
  // writes to it during each parse.
  std::vector<std::string> seen;
  std::vector<app::Option> options = app::Options();
  // This adds to a local copy of the list, so the parser's own set of options stays as it is. The
  // callback leaves the CommandLine untouched and just notes the value, which lets the test see
  // what was handed over and in which order.
  options.push_back({"--file", "PATH", "a file", [&](app::CommandLine&, const std::string& v) { seen.push_back(v); }});
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    Action action;
    std::vector<std::string> values;
    const char* mistake;
  };
  // The value ends at nothing but the argument's end: "--file=x=y" is cut at the first '=' and
  // gives "x=y". A following argument is taken even when it looks like an option, so "--file
  // --help" stays a Run with the value "--help". "--file=" hands over one empty string, while a
  // bare "--file" at the end hands over nothing and is a Mistake.
  const Case cases[] = {
      {"NextArgument", {"--file", "a b.txt"}, Action::Run, {"a b.txt"}, ""},
      {"AfterEquals", {"--file=x=y"}, Action::Run, {"x=y"}, ""},
      {"EmptyAfterEquals", {"--file="}, Action::Run, {""}, ""},
      {"ValueLooksLikeAnOption", {"--file", "--help"}, Action::Run, {"--help"}, ""},
      {"WithAnotherOption", {"--file", "t", "--version"}, Action::Version, {"t"}, ""},
      {"ValueMissing", {"--file"}, Action::Mistake, {}, "option '--file' needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one list. Without this the second row would see "a b.txt" and "x=y" where it
    // expects just "x=y".
    seen.clear();
    const app::CommandLine line = app::ParseCommandLine(c.arguments, options);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(seen, c.values);
    EXPECT_NE(line.mistake.find(c.mistake), std::string::npos) << line.mistake;
  }
  // The text looked for includes the indent, the padding between the two columns and the line end,
  // so a change to the layout of the usage text shows up here.
  EXPECT_NE(app::Usage(options).find("  --file PATH           a file\n"), std::string::npos) << app::Usage(options);
}

TEST(CommandLine, UsageNamesEveryOption) {
  const std::string usage = app::Usage();
  // The names come from the same list the parser uses by default, so a new option is covered
  // without a change here.
  for (const app::Option& option : app::Options()) EXPECT_NE(usage.find(option.name), std::string::npos) << option.name;
}

// What a finished child left behind. A status of -2 stands for a child that crashed, which keeps
// it apart from the statuses the program itself ends with.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// The program, started with the environment of this test less every display,
// plus `extra`.
Outcome RunProgram(const QStringList& arguments, const QStringList& extra = {}) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The child would otherwise inherit the desktop's display, or the platform these tests run on,
  // and the rows about a missing display would find one.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
  // Each setting is split at its first '=': "QT_QPA_PLATFORM=xcb" becomes the name and "xcb", and
  // a later '=' would stay in the value. This has to come after the removal, since a row may set
  // DISPLAY again.
  for (const QString& setting : extra) environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(TRALMONA_PROGRAM, arguments);
  // The limit is in milliseconds, one minute. It is an EXPECT because the fatal ASSERT form cannot
  // be used in a function that returns a value.
  EXPECT_TRUE(process.waitForFinished(60000)) << "the program did not end";
  Outcome run;
  // An exit code means something only after a normal exit, so a crash is turned into -2, which no
  // row expects.
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  return run;
}

struct RunCase {
  const char* name;
  QStringList arguments;
  QStringList environment;
  int status;
  const char* out;  // the whole of standard output, or a part of it when `outStarts`
  bool outStarts;
  const char* err;  // a part of standard error; "" for nothing at all
};

// The statuses tell the outcomes apart: 0 for an answer, 2 for a command line that was not
// understood, 1 when the windows cannot be shown. Answers go to standard output and complaints to
// standard error, so each row expects one of the two to be empty.
const RunCase kRuns[] = {
    {"Help", {"--help"}, {}, 0, "Usage: tralmona [OPTION]...\n", true, ""},
    {"Version", {"--version"}, {}, 0, "Tralmona 0.0.1\n", false, ""},
    {"Unknown", {"--bogus"}, {}, 2, "", false, "tralmona: unknown option '--bogus'\nUsage: tralmona"},
    {"NoDisplay", {}, {}, 1, "", false, "tralmona: cannot show its windows: no display is set"},
    {"PlatformCannotStart", {}, {"QT_QPA_PLATFORM=xcb", "DISPLAY=:nodisplay"}, 1, "", false,
     "tralmona: cannot show its windows: the display could not be reached"},
    {"PlatformUnknown", {}, {"QT_QPA_PLATFORM=nosuchplatform"}, 1, "", false,
     "tralmona: cannot show its windows: the display could not be reached"},
};

TEST(CommandLine, TheProgramAnswersWithoutADisplay) {
  for (const RunCase& c : kRuns) {
    SCOPED_TRACE(c.name);
    const Outcome run = RunProgram(c.arguments, c.environment);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.outStarts) {
      // Searching backwards from position 0 can match only at the very start, so this asks whether
      // the output begins with the text.
      EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
    } else {
      EXPECT_EQ(run.out, c.out);
    }
    if (!*c.err) {
      EXPECT_EQ(run.err, "");
      continue;
    }
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    // When the first line end is also the last character, the message is a single line. Extra
    // lines from the platform's own start-up would put a line end earlier and fail here.
    if (c.status == 1) {
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line only: " << run.err;
    }
  }
}

}  // namespace
