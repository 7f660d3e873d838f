#pragma once

#include <functional>
#include <optional>
#include <string>

namespace app {

// The connection string every chapter window opens its connection with.
// Written once by Main before the first window is shown.
extern std::string g_sConnString;

inline constexpr const char* kProvider = "Microsoft.Jet.OLEDB.4.0";
inline constexpr const char* kDatabaseInFolder = "/Data/db1.mdb";
inline constexpr const char* kQueryTemplate = "SELECT * FROM <TableName>";
inline constexpr const char* kPlaceholder = "<TableName>";

// The program's folder joined with "/Data/db1.mdb"; the root folder "/"
// gives "/Data/db1.mdb".
std::string DatabasePath(const std::string& programFolder);

// "Provider=...;Data Source=<path>;Persist Security Info=False". The path
// stands as it is, blanks included; only a path holding ';' or '"', which
// would make the string ambiguous, is quoted in the standard form.
std::string ConnectionStringFor(const std::string& databasePath);

// Every occurrence of `placeholder` in `text`, case-sensitively, replaced by
// `name`.
std::string ReplaceAll(std::string text, const std::string& placeholder, const std::string& name);

// The query template with the program's own table or query name in place.
std::string QueryFor(const std::string& tableName);

// Where start-up learns the program's own folder: the system's answer, or a
// test's. Nullopt when it cannot be determined.
using ProgramFolderLookup = std::function<std::optional<std::string>()>;

// Start-up: builds g_sConnString and shows the main window, then returns
// true. When the program's own folder cannot be determined, it shows the
// standard error box instead, shows no window and returns false: the program
// must then end with a failure status.
bool Main();
bool Main(const ProgramFolderLookup& programFolder);

}  // namespace app
