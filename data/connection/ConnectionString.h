#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace data {

// The provider of the program's own database file.
inline constexpr const char* kProvider = "Microsoft.Jet.OLEDB.4.0";
// The provider of a database on a PostgreSQL server; its Data Source is the
// server's address as a libpq URI (postgresql://HOST:PORT/DBNAME).
inline constexpr const char* kServerProvider = "PostgreSQL";

// The keys and values of a connection string "Key=Value;Key2='Value 2'".
// Keys are case-insensitive and kept in lower case; a value may be quoted
// with ' or ", a doubled quote standing for one; the last of repeated keys wins.
class ConnectionString {
 public:
  // Throws RuntimeError -2147217805 for text that is not of this form.
  static ConnectionString Parse(std::string_view text);

  std::optional<std::string> Get(std::string_view key) const;

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace data
