/*
 * Builds the strings that lead to the database, namely file path, connection string and table
 * query, the last two by way of ReplaceAll.
 */
#include "common/DataSource.h"


namespace common {

std::string g_sConnString;

std::string DatabasePath(const std::string& programFolder) {
  std::string folder = programFolder;
  // The piece begins with its own separator; a root folder already ends in one.
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder + kDatabaseInFolder;
}

std::string ConnectionStringFor(const std::string& databasePath) {
  std::string value = databasePath;
  // Inner quotes are doubled before the outer pair goes on: a;b"c becomes "a;b""c".
  if (value.find_first_of(";\"") != std::string::npos) value = "\"" + ReplaceAll(value, "\"", "\"\"") + "\"";
  return std::string("Provider=") + kProvider + ";Data Source=" + value + ";Persist Security Info=False";
}

std::string ReplaceAll(std::string text, const std::string& placeholder, const std::string& name) {
  // An empty placeholder matches at every position, so the loop below would never end.
  if (placeholder.empty()) return text;
  // The search resumes behind the inserted name; otherwise doubling a quote would find its own
  // result again without end.
  for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + name.size()))
    text.replace(at, placeholder.size(), name);
  return text;
}

std::string QueryFor(const std::string& tableName) { return ReplaceAll(kQueryTemplate, kPlaceholder, tableName); }

}  // namespace common
