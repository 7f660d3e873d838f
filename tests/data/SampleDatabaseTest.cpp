/*
 * Runs the database builder, then reads and changes the file it made through recordsets, with
 * direct scalar queries on the same file as the second opinion. SetUp builds into a folder of the
 * fixture's own and opens one connection, which the recordsets from Client share. A change made in
 * a recordset reaches the file only with UpdateBatch, so a direct query checks it after that call.
 * The last test closes the connection before it runs the builder again, first over the existing
 * file and then with the file gone.
 */
#include <cstdlib>
#include <set>

#include <gtest/gtest.h>

#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "data/values/TextForm.h"
#include "tests/data/ErrorOf.h"
#include "tests/data/TestDatabase.h"

namespace {

using data::Recordset;
using data::Value;
namespace EN = data::ErrorNumber;

// Builds the shipped database the way the build does, into a folder of its own.
class SampleDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    data::SetCurrentTextForm(data::TextForm::C());
    // A failed build ends SetUp here, and gtest then skips the test's body, so no test meets a
    // null connection_.
    ASSERT_EQ(Build(), 0);
    connection_ = std::make_shared<data::Connection>();
    connection_->Open(datatest::ConnectionStringFor(file_));
  }
  int Build() const {
    // The command passes through a shell, so each path has its own double quotes to survive a
    // space. Only standard output is dropped; what the builder writes to standard error still
    // shows.
    const std::string command = std::string("\"") + TRALMONA_MAKE_DATABASE + "\" \"" + TRALMONA_SAMPLE_SCRIPT +
                                "\" \"" + file_.string() + "\" > /dev/null";
    return std::system(command.c_str());
  }
  // The name goes into the SQL unquoted, so it must be a plain table or view name. The batch lock
  // keeps edits in the recordset until UpdateBatch.
  std::unique_ptr<Recordset> Client(const std::string& name) {
    auto rs = std::make_unique<Recordset>();
    rs->SetCursorLocation(data::adUseClient);
    rs->Open("SELECT * FROM " + name, connection_, data::adOpenDynamic, data::adLockBatchOptimistic);
    return rs;
  }

  // The order of these members matters: file_ is computed from folder_, and destruction runs
  // backwards, so the fixture drops its connection before the folder goes.
  testsupport::TempFolder folder_;
  std::filesystem::path file_ = folder_ / "Data" / "db1.mdb";
  std::shared_ptr<data::Connection> connection_;
};

TEST_F(SampleDatabase, UsersTableHasItsSevenColumnsInOrderWithTheirTypes) {
  auto rs = Client("tbl_Korisnici");
  const char* names[] = {"UserID", "Username", "Password", "Ime", "Prezime", "DatumRodjenja", "Telefon"};
  ASSERT_EQ(rs->Fields().Count(), 7);
  for (long i = 0; i < 7; ++i) EXPECT_EQ(rs->Fields(i).Name(), names[i]);
  EXPECT_EQ(rs->Fields("UserID").Type(), data::adBigInt);
  EXPECT_EQ(rs->Fields("DatumRodjenja").Type(), data::adDate);
  for (const char* text : {"Username", "Password", "Ime", "Prezime", "Telefon"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(rs->Fields(text).Type(), data::adVarWChar);
    EXPECT_GT(rs->Fields(text).DefinedSize(), 0);
  }
}

TEST_F(SampleDatabase, HoldsTwelveMadeUpUsersWithSerbianLettersAndOneWithoutAPhone) {
  auto rs = Client("tbl_Korisnici");
  ASSERT_EQ(rs->RecordCount(), 12);
  std::string allNames;
  int withoutPhone = 0;
  // A set drops duplicates, so a size of 12 after 12 rows means that no username repeats.
  std::set<std::string> usernames;
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    allNames += rs->Fields("Ime").GetValue().AsText() + " " + rs->Fields("Prezime").GetValue().AsText() + " ";
    withoutPhone += rs->Fields("Telefon").GetValue().IsNull() ? 1 : 0;
    EXPECT_EQ(rs->Fields("DatumRodjenja").GetValue().kind(), Value::Kind::DateTime);
    EXPECT_EQ(rs->Fields("Password").GetValue().AsText().substr(0, 4), "demo");
    usernames.insert(rs->Fields("Username").GetValue().AsText());
  }
  EXPECT_EQ(withoutPhone, 1);
  EXPECT_EQ(usernames.size(), 12u);
  for (const char* letter : {"č", "ć", "š", "ž", "đ"}) {
    SCOPED_TRACE(letter);
    // Each of these letters takes two bytes in UTF-8, and its two cases differ only in the second:
    // č is C4 8D and Č is C4 8C.
    std::string upper = letter;
    upper[1] = static_cast<char>(upper[1] - 1);  // Č Ć Š Ž Đ sit one code point below
    EXPECT_TRUE(allNames.find(letter) != std::string::npos || allNames.find(upper) != std::string::npos);
  }
}

TEST_F(SampleDatabase, UserIDIsAnAutomaticNumberAndUsernameIsRequired) {
  auto rs = Client("tbl_Korisnici");
  rs->AddNew();
  rs->Fields("Username").SetValue(Value::Text("novi"));
  rs->UpdateBatch();
  // UserID was never set here, so the 13 has come back from the database after the insert.
  EXPECT_EQ(rs->Fields("UserID").GetValue().AsInteger(), 13);
  // The row is saved by now, so this is an update. The null is accepted by SetValue and refused
  // only at the send.
  rs->Fields("Username").SetValue(Value::Null());
  EXPECT_EQ(datatest::ErrorOf([&] { rs->UpdateBatch(); }), EN::ProviderFailure);
}

TEST_F(SampleDatabase, TextsBelongToUsersAndGoWithThem) {
  auto texts = Client("tbl_Tekstovi");
  EXPECT_GE(texts->RecordCount(), 3);
  const long owner = static_cast<long>(texts->Fields("UserID").GetValue().AsInteger());
  const std::string ownedBy = "SELECT COUNT(*) FROM tbl_Tekstovi WHERE UserID = " + std::to_string(owner);
  ASSERT_NE(datatest::TestDatabase::ScalarIn(file_, ownedBy), "0");
  auto users = Client("tbl_Korisnici");
  // Counts owner - 1 rows from the first, which finds the owner only while the keys run 1, 2, 3
  // without gaps; the next line makes sure of it.
  users->Move(owner - 1, data::adBookmarkFirst);
  ASSERT_EQ(users->Fields("UserID").GetValue().AsInteger(), owner);
  users->Delete();
  users->UpdateBatch();
  EXPECT_EQ(datatest::TestDatabase::ScalarIn(file_, ownedBy), "0");
  // A text cannot name a user who is not there.
  texts->Requery();
  // After the requery the current row is one that outlived the delete, so the failure comes from
  // the unknown user 999 and not from a missing text.
  texts->Fields("UserID").SetValue(Value::Integer(999));
  EXPECT_EQ(datatest::ErrorOf([&] { texts->UpdateBatch(); }), EN::ProviderFailure);
}

TEST_F(SampleDatabase, SavedQueriesReadAsTablesTheSecondAJoin) {
  auto users = Client("qry_Korisnici");
  EXPECT_EQ(users->RecordCount(), 12);
  auto texts = Client("qry_Tekstovi");
  auto table = Client("tbl_Tekstovi");
  // Equal counts show that the join neither loses a text nor repeats one.
  EXPECT_EQ(texts->RecordCount(), table->RecordCount());
  EXPECT_FALSE(texts->Fields("Username").GetValue().IsNull());
  EXPECT_FALSE(texts->Fields("Naslov").GetValue().IsNull());
  Recordset stream;
  stream.Open("SELECT * FROM qry_Tekstovi", connection_);
  EXPECT_FALSE(stream.Eof());
}

TEST_F(SampleDatabase, IsBuiltOnlyWhenMissingSoALearnersChangesStay) {
  auto rs = Client("tbl_Korisnici");
  rs->Fields("Ime").SetValue(Value::Text("Promenjeno"));
  rs->UpdateBatch();
  rs->Close();
  connection_->Close();
  ASSERT_EQ(Build(), 0);
  EXPECT_EQ(datatest::TestDatabase::ScalarIn(file_, "SELECT Ime FROM tbl_Korisnici WHERE UserID = 1"), "Promenjeno");
  // With the file gone the same command must build afresh, so the changed name must not come back.
  std::filesystem::remove(file_);
  ASSERT_EQ(Build(), 0);
  EXPECT_NE(datatest::TestDatabase::ScalarIn(file_, "SELECT Ime FROM tbl_Korisnici WHERE UserID = 1"), "Promenjeno");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file_.parent_path()), {}), 1) << "no partial file left";
}

}  // namespace
