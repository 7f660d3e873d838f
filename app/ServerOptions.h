#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "platform/Environment.h"

namespace app {

// The options that point the program at a database on a server:
// `--connect STRING` (a connection string, "Provider=PostgreSQL;Data
// Source=postgresql://HOST:PORT/DBNAME;User ID=NAME") and `--create-sample`.
struct ServerOptions {
  std::optional<std::string> connect;
  bool createSample = false;
  std::string learners;  // --learners, with --create-sample
  bool resetSample = false;
  std::string mistake;  // what was wrong with them; empty when nothing was
};

// The server options of a command line, checked together: an empty
// connection string, --create-sample or --reset-sample without --connect,
// both of them at once, or --learners without --create-sample, is a mistake.
ServerOptions ServerOptionsOf(const CommandLine& line);

// The key `Connection` of tralmona.conf: the user's ($XDG_CONFIG_HOME, else
// ~/.config), else the system's ($XDG_CONFIG_DIRS, else /etc/xdg), which a
// teacher installs once per machine. Nothing when neither names one, or when
// the first file that has the key leaves it empty (the program's own file).
// Throws SettingsFileRefused (SettingsFile.h) for a file that must not be used.
std::optional<std::string> ConfiguredConnection(const platform::EnvironmentLookup& environment);
// The value of `Connection` in one such file, empty as written; nothing when
// there is no file or it has no such key. Throws as ConfiguredConnection.
std::optional<std::string> ConnectionInFile(const std::string& file);

// The connection the windows open: --connect, else the configured one;
// nothing for the program's own database file. Throws as ConfiguredConnection.
std::optional<std::string> ChosenConnection(const ServerOptions& options, const platform::EnvironmentLookup& environment);

// Remembered by main for start-up; nothing for the file.
void SetServerConnection(std::optional<std::string> connection);
const std::optional<std::string>& ServerConnection();

// `tralmona --connect STRING --create-sample`: creates the sample in the empty
// database; says what it did on `out`, or why not on `err`; the exit status.
int CreateSample(const ServerOptions& options, std::ostream& out, std::ostream& err);
// `tralmona --connect STRING --reset-sample`: the sample's rows back as shipped.
int ResetSample(const ServerOptions& options, std::ostream& out, std::ostream& err);

// What the main window's caption adds for a database that is not the
// program's own file: " - DBNAME on HOST:PORT"; empty for the file.
std::string WhereChangesGo(const std::string& connectionString);

}  // namespace app
