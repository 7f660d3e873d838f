#pragma once

#include <string>

#include "data/connection/ConnectionString.h"

namespace common {

// The connection string every chapter window opens its connection with.
// Written once by Main before the first window is shown.
extern std::string g_sConnString;

using data::kProvider;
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

}  // namespace common
