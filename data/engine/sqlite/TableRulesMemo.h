#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/engine/sqlite/SqliteDatabase.h"

namespace data::engine::sqlite {

// Whether a failed statement on a table may leave work behind (a trigger,
// an ON CONFLICT rule), remembered for the whole program by the file, the
// table and the file's schema version, which SQLite raises with every change
// to the schema: a connection opened for one short send then asks only for
// that version instead of preparing the question anew.
class TableRulesMemo {
 public:
  static std::optional<bool> Find(const FileIdentity& file, const std::string& table, std::int64_t schemaVersion);
  static void Keep(const FileIdentity& file, const std::string& table, std::int64_t schemaVersion, bool mayLeaveWork);
};

}  // namespace data::engine::sqlite
