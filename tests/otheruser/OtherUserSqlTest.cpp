// The other user's statements: every value a parameter, every column's name
// quoted, so that a name holding a quote stays one name.
#include <gtest/gtest.h>

#include "otheruser/OtherUserSql.h"

namespace {

TEST(OtherUserSql, ValuesAreParametersAndNamesAreQuoted) {
  const struct {
    const char* name;
    std::string sql;
    const char* expected;
  } cases[] = {
      {"read", otheruser::ReadRowSql("tbl_Korisnici", "UserID"), R"(SELECT * FROM tbl_Korisnici WHERE "UserID" = ?1)"},
      {"update", otheruser::UpdateRowSql("tbl_Korisnici", "UserID", {"Ime", "Prezime"}),
       R"(UPDATE tbl_Korisnici SET "Ime" = ?1, "Prezime" = ?2 WHERE "UserID" = ?3)"},
      {"a name holding a quote", otheruser::UpdateRowSql("t", "id", {R"(a" = 1; --)"}),
       R"(UPDATE t SET "a"" = 1; --" = ?1 WHERE "id" = ?2)"},
      {"delete", otheruser::DeleteRowSql("tbl_Korisnici", "UserID"), R"(DELETE FROM tbl_Korisnici WHERE "UserID" = ?1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.sql, c.expected);
  }
}

}  // namespace
