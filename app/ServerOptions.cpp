/*
 * Works out which server database, if any, the program opens, and how to name it on screen.
 * ServerOptionsOf turns the command line into options and notes a mistake in them;
 * ChosenConnection prefers the string given there and otherwise searches the settings folders in
 * order. main stores the result with SetServerConnection before the first window is shown, and
 * ServerConnection reads it back from the same global. WhereChangesGo takes a connection string
 * apart for display only.
 */
#include "app/ServerOptions.h"

#include <cctype>
#include <fstream>

#include "data/connection/ConnectionString.h"
#include "data/errors/RuntimeError.h"
#include "data/sample/ServerSample.h"

namespace app {

namespace {

constexpr const char* kFileName = "tralmona/tralmona.conf";

std::optional<std::string> g_server;

std::string Trimmed(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  std::size_t start = 0;
  while (start < s.size() && std::isspace(static_cast<unsigned char>(s[start]))) ++start;
  return s.substr(start);
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
  const std::string other = b;
  if (a.size() != other.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(other[i]))) return false;
  return true;
}

// Splits a colon-separated list, using `fallback` when the variable is unset or empty. Empty
// pieces are dropped, so "/a::/b" gives "/a" and "/b", and an empty fallback gives no folders.
std::vector<std::string> Folders(const char* value, const std::string& fallback) {
  std::vector<std::string> folders;
  const std::string list = value && *value ? value : fallback;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(':', start), list.size());
    if (end > start) folders.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

// The value of a URI's query parameter, or "".
std::string QueryValue(const std::string& query, const std::string& key) {
  std::size_t at = 0;
  while (at < query.size()) {
    const std::size_t end = std::min(query.find('&', at), query.size());
    const std::string pair = query.substr(at, end - at);
    // The "=" belongs to the match, so the key "host" does not pick up "hostaddr=...". The first
    // match wins, and its value is returned as written, without percent-decoding.
    if (pair.rfind(key + "=", 0) == 0) return pair.substr(key.size() + 1);
    at = end + 1;
  }
  return "";
}

}  // namespace

ServerOptions ServerOptionsOf(const CommandLine& line) {
  ServerOptions options;
  options.connect = line.connect;
  options.createSample = line.createSample;
  // This check needs a connection string and the next needs its absence, so neither can overwrite
  // the other's message.
  if (options.connect && Trimmed(*options.connect).empty()) options.mistake = "--connect was given an empty connection string";
  if (options.createSample && !options.connect)
    options.mistake = "--create-sample needs --connect with the connection string of the server's database";
  return options;
}

std::optional<std::string> ConnectionInFile(const std::string& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::optional<std::string> found;
  for (std::string line; std::getline(in, line);) {
    line = Trimmed(line);
    if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || !EqualsIgnoringCase(Trimmed(line.substr(0, equals)), "Connection")) continue;
    std::string value = Trimmed(line.substr(equals + 1));
    // Strips one enclosing pair of quotes and keeps blanks inside it; the length check stops a
    // lone quote from counting as both ends.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // The loop reads on, so a later `Connection` line replaces an earlier one.
    found = value;
  }
  if (found && found->empty()) return std::nullopt;
  return found;
}

std::optional<std::string> ConfiguredConnection(const platform::EnvironmentLookup& environment) {
  const char* home = environment("HOME");
  // The user's folder must come before the system's, because the first file that yields a
  // connection ends the search. Without XDG_CONFIG_HOME and HOME there is no user folder to look
  // in.
  std::vector<std::string> folders = Folders(environment("XDG_CONFIG_HOME"), home && *home ? std::string(home) + "/.config" : "");
  for (const std::string& f : Folders(environment("XDG_CONFIG_DIRS"), "/etc/xdg")) folders.push_back(f);
  for (const std::string& folder : folders)
    if (auto connection = ConnectionInFile(folder + "/" + kFileName)) return connection;
  return std::nullopt;
}

std::optional<std::string> ChosenConnection(const ServerOptions& options, const platform::EnvironmentLookup& environment) {
  if (options.connect) return options.connect;
  return ConfiguredConnection(environment);
}

void SetServerConnection(std::optional<std::string> connection) { g_server = std::move(connection); }

const std::optional<std::string>& ServerConnection() { return g_server; }

// Needs options.connect to hold a value: main gets here only when ServerOptionsOf noted no
// mistake, and --create-sample without --connect is one.
int CreateSample(const ServerOptions& options, std::ostream& out, std::ostream& err) {
  try {
    out << data::sample::CreateServerSample(*options.connect) << "\n";
    return 0;
  } catch (const data::RuntimeError& e) {
    err << "tralmona: " << e.Description() << "\n";
    return 1;
  }
}

std::string WhereChangesGo(const std::string& connectionString) {
  std::optional<std::string> provider, source;
  try {
    const data::ConnectionString parts = data::ConnectionString::Parse(connectionString);
    provider = parts.Get("Provider");
    source = parts.Get("Data Source");
  } catch (const data::RuntimeError&) {
    return "";
  }
  if (!provider || !EqualsIgnoringCase(*provider, data::kServerProvider) || !source) return "";
  std::string uri = *source, query;
  if (const std::size_t q = uri.find('?'); q != std::string::npos) query = uri.substr(q + 1), uri.erase(q);
  for (const char* scheme : {"postgresql://", "postgres://"})
    if (uri.rfind(scheme, 0) == 0) uri.erase(0, std::char_traits<char>::length(scheme));
  const std::size_t slash = uri.find('/');
  std::string server = uri.substr(0, slash), database = slash == std::string::npos ? "" : uri.substr(slash + 1);
  // Cuts through the last '@', so the login part stays out of the caption even when it contains an
  // '@' itself.
  if (const std::size_t at = server.rfind('@'); at != std::string::npos) server.erase(0, at + 1);
  // The query's host and dbname only fill gaps: a name in the main part of the URI wins.
  if (server.empty()) server = QueryValue(query, "host");
  if (server.empty()) server = "localhost";
  if (database.empty()) database = QueryValue(query, "dbname");
  return " - " + (database.empty() ? std::string("the server's database") : database) + " on " + server;
}

}  // namespace app
