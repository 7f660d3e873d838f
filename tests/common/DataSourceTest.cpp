// Where the program looks for its database, and the one query it runs.
#include <gtest/gtest.h>

#include <string>

#include "common/DataSource.h"

namespace {

// One program folder and the whole connection string that must follow from it.
struct ConnectionCase {
  const char* name;
  const char* programFolder;
  const char* connectionString;
};

// The path is quoted only when it holds a character that would upset the string's own syntax. A
// semicolon would end the Data Source entry early, so /srv/a;b gets quotes around the whole path;
// a quote inside is doubled as well, so "hi" becomes ""hi"". Blanks need neither.
const ConnectionCase kConnectionCases[] = {
    {"ordinary folder", "/opt/tralmona",
     "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/opt/tralmona/Data/db1.mdb;Persist Security Info=False"},
    {"root folder", "/", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/Data/db1.mdb;Persist Security Info=False"},
    {"blanks stay as they are, unquoted", "/home/ana/Moji programi",
     "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/home/ana/Moji programi/Data/db1.mdb;Persist Security Info=False"},
    {"a semicolon is quoted", "/srv/a;b",
     "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/srv/a;b/Data/db1.mdb\";Persist Security Info=False"},
    {"a quote is quoted and doubled", "/srv/say \"hi\"",
     "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/srv/say \"\"hi\"\"/Data/db1.mdb\";Persist Security Info=False"},
};

TEST(ConnectionString, FollowsFromTheProgramsFolder) {
  for (const auto& c : kConnectionCases) {
    SCOPED_TRACE(c.name);
    // Goes through both steps, folder to database path and path to connection string; the root
    // folder must give /Data/db1.mdb with a single slash.
    EXPECT_EQ(common::ConnectionStringFor(common::DatabasePath(c.programFolder)), c.connectionString);
  }
}

TEST(Query, EachNameTakesThePlaceholdersPlace) {
  for (const char* name : {"tbl_Korisnici", "tbl_Tekstovi", "qry_Korisnici", "qry_Tekstovi"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(common::QueryFor(name), std::string("SELECT * FROM ") + name);
  }
}

TEST(Query, ReplacesEveryOccurrenceCaseSensitively) {
  // The match is exact in case: the first and third names become t, while the lower-case one in
  // the middle stays.
  EXPECT_EQ(common::ReplaceAll("<TableName>,<tablename>,<TableName>", "<TableName>", "t"), "t,<tablename>,t");
  // A name that holds the placeholder itself is not replaced again.
  EXPECT_EQ(common::ReplaceAll("<TableName>", "<TableName>", "x<TableName>"), "x<TableName>");
}

}  // namespace
