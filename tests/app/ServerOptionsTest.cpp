// Pointing the program at a database on a server: the options, the
// configuration files of the user and of the machine, and the caption's words.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/ServerOptions.h"
#include "tests/support/TempFolder.h"

namespace {

// Checks how a server connection is chosen and shown: from the command line, from tralmona.conf in
// the user's and the machine's folders, and in the words added to the caption. Arguments pass
// through ParseCommandLine and then ServerOptionsOf, which judges whether the options fit
// together. The Configuration fixture gives ConfiguredConnection a made-up environment whose paths
// lie in a temporary folder, so the real settings of whoever runs the tests play no part.
constexpr const char* kServer = "Provider=PostgreSQL;Data Source=postgresql://ucionica:5432/skola;User ID=ucenik";

TEST(ServerOptions, AreReadFromTheCommandLineAndCheckedTogether) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> connect;
    bool createSample;
    // True when ServerOptionsOf must report a mistake; connect and createSample are still expected
    // as given, so a blank " " comes back unchanged beside its mistake.
    bool mistake;
  } cases[] = {
      {{"--connect", kServer}, kServer, false, false},
      {{std::string("--connect=") + kServer}, kServer, false, false},
      {{"--connect", kServer, "--create-sample"}, kServer, true, false},
      {{"--create-sample", "--connect", kServer}, kServer, true, false},
      {{"--create-sample"}, std::nullopt, true, true},
      {{"--connect", " "}, " ", false, true},
      {{"--trace-file", "t.jsonl"}, std::nullopt, false, false},
      {{"--connect", kServer, "--create-sample", "--learners", "ucenici"}, kServer, true, false},
      {{"--connect", kServer, "--learners", "ucenici"}, kServer, false, true},
      {{"--connect", kServer, "--create-sample", "--learners", ""}, kServer, true, true},
      {{"--connect", kServer, "--reset-sample"}, kServer, false, false},
      {{"--reset-sample"}, std::nullopt, false, true},
      {{"--connect", kServer, "--reset-sample", "--create-sample"}, kServer, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    const app::CommandLine line = app::ParseCommandLine(c.arguments);
    // Options that do not fit together still parse as Run; their mistake appears only in
    // ServerOptionsOf below.
    ASSERT_EQ(line.action, app::CommandLine::Action::Run) << line.mistake;
    const app::ServerOptions options = app::ServerOptionsOf(line);
    EXPECT_EQ(options.connect, c.connect);
    EXPECT_EQ(options.createSample, c.createSample);
    EXPECT_EQ(!options.mistake.empty(), c.mistake) << options.mistake;
  }
}

TEST(ServerOptions, AConnectWithoutItsStringIsAMistakeOfTheWholeLine) {
  EXPECT_EQ(app::ParseCommandLine({"--connect"}).action, app::CommandLine::Action::Mistake);
}

class Configuration : public ::testing::Test {
 protected:
  // Replaces the whole file, so a later call for the same folder leaves nothing of the earlier
  // text.
  void Write(const std::filesystem::path& folder, const std::string& text) {
    std::filesystem::create_directories(folder / "tralmona");
    std::ofstream(folder / "tralmona" / "tralmona.conf") << text;
    // Set explicitly because the umask could otherwise leave the file group-writable, and the
    // program refuses such a settings file.
    std::filesystem::permissions(folder / "tralmona" / "tralmona.conf", std::filesystem::perms(0644));
  }
  std::optional<std::string> Configured() {
    // A name absent from the map gives nullptr, as getenv does for an unset variable.
    return app::ConfiguredConnection([this](const char* name) -> const char* {
      auto it = environment_.find(name);
      return it == environment_.end() ? nullptr : it->second.c_str();
    });
  }
  // Must stay declared before environment_, whose initializer builds its paths from this folder.
  testsupport::TempFolder folder_;
  std::map<std::string, std::string> environment_{{"HOME", (folder_ / "home").string()},
                                                  {"XDG_CONFIG_DIRS", (folder_ / "etc-xdg").string()}};
};

// The steps build on each other: files and variables set earlier stay in force, so their order
// matters.
TEST_F(Configuration, TheUsersFileWinsOverTheMachinesAndTheFileIsTheDefault) {
  EXPECT_EQ(Configured(), std::nullopt) << "no file: the program's own database";
  Write(folder_ / "etc-xdg", std::string("# for the whole classroom\n[General]\nConnection=") + kServer + "\n");
  EXPECT_EQ(Configured(), kServer);
  // Also covers a lower-case key, spaces around the equals sign, a quoted value and no [General]
  // line.
  Write(folder_ / "home" / ".config", "; the user's own\nconnection = \"Provider=PostgreSQL;Data Source=postgresql://kod-kuce/skola\"\n");
  EXPECT_EQ(Configured(), "Provider=PostgreSQL;Data Source=postgresql://kod-kuce/skola");
  // The new folder holds no file yet, and ~/.config is no longer consulted, so the machine's file
  // answers.
  environment_["XDG_CONFIG_HOME"] = (folder_ / "elsewhere").string();
  EXPECT_EQ(Configured(), kServer) << "XDG_CONFIG_HOME names the user's folder instead of ~/.config";
  Write(folder_ / "elsewhere", "[General]\n# the class's server is not for home\n");
  EXPECT_EQ(Configured(), kServer) << "a file without the key leaves it to the next";
  // An empty key ends the search, whereas the missing key above let it continue.
  Write(folder_ / "elsewhere", "Connection=\n");
  EXPECT_EQ(Configured(), std::nullopt) << "the user's empty key names the program's own file, over the machine's";
}

TEST(ServerOptions, TheCaptionNamesTheDatabaseAndTheServerOnlyForAServer) {
  // The port appears only when the address gives one, user name and query are dropped, and a host
  // given in the query stands in for an absent one. A file database or an unreadable string adds
  // no words.
  const std::pair<std::string, std::string> cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/home/ucenik/Data/db1.mdb", ""},
      {kServer, " - skola on ucionica:5432"},
      {"Provider=PostgreSQL;Data Source=postgresql://ucenik@ucionica/skola?sslmode=require", " - skola on ucionica"},
      {"Provider=PostgreSQL;Data Source=postgresql:///skola?host=/run/postgresql", " - skola on /run/postgresql"},
      {"Provider=PostgreSQL;Data Source='unclosed", ""},
  };
  for (const auto& [string, words] : cases) {
    SCOPED_TRACE(string);
    EXPECT_EQ(app::WhereChangesGo(string), words);
  }
}

}  // namespace
