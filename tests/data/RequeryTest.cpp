// Requery: what it refuses while a row is being edited or added, what it
// drops, that it reads the file afresh in every journal mode, and that it
// never reads a file that has been replaced under the connection.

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
using datatest::ErrorOf;
using datatest::TestDatabase;
using datatest::UserAt;

// Joins UserID, Username and Ime of the rows into one string, so two states of the file can be
// compared with a single EXPECT_EQ. The ifnull matters: in SQL, joining Null to text gives Null,
// and group_concat skips Nulls, so a row without an Ime would vanish from the string.
std::string Users(const TestDatabase& db) {
  return db.Scalar("SELECT group_concat(UserID || ':' || Username || ':' || ifnull(Ime, ''), ',') FROM tbl_Korisnici");
}

// Where the recordset stands and what its current row holds.
std::string Snapshot(const Recordset& rs) {
  // Reads the current row's fields, so the recordset must stand on a row. Position, count and
  // status are included because a Requery that ran by mistake could leave the two texts equal and
  // still move or drop the row.
  return std::to_string(rs.AbsolutePosition()) + "/" + std::to_string(rs.RecordCount()) + " status " +
         std::to_string(rs.Status()) + " Username " + data::ToText(rs.Fields("Username").GetValue()) + " Ime " +
         data::ToText(rs.Fields("Ime").GetValue());
}

// prepare is a plain function pointer, so the lambdas in the table cannot capture; all they work
// on comes in through rs.
struct EditCase {
  const char* name;
  void (*prepare)(Recordset& rs);
  bool refused;  // true: the edit is in progress, Requery raises 3219 and changes nothing
};

// Each case starts on the first of three freshly read rows. What decides between refused and not
// is whether the row given values or added is still the current one: moving away turns the edit
// into a pending change, which Requery may drop.
const EditCase kEditCases[] = {
    {"a value just given to the current row",
     [](Recordset& rs) {
       // Edits the second row, because a Requery that went through would land on position 1 and so
       // show up in the snapshot.
       rs.MoveNext();
       rs.Fields("Ime").SetValue(Value::Text("izmena"));
     },
     true},
    {"a row just added, no value given yet", [](Recordset& rs) { rs.AddNew(); }, true},
    {"a row just added and given values",
     [](Recordset& rs) {
       rs.AddNew();
       rs.Fields("Username").SetValue(Value::Text("novi"));
     },
     true},
    {"a changed row moved away from: pending",
     [](Recordset& rs) {
       rs.Fields("Ime").SetValue(Value::Text("izmena"));
       rs.MoveNext();
     },
     false},
    {"a new row moved away from: pending",
     [](Recordset& rs) {
       rs.AddNew();
       rs.Fields("Username").SetValue(Value::Text("novi"));
       // Leaving the new row ends its editing and makes it a pending insert.
       rs.MoveFirst();
     },
     false},
    {"a deleted row not yet sent", [](Recordset& rs) { rs.Delete(); }, false},
    {"a change a failed send left pending",
     [](Recordset& rs) {
       rs.Fields("Username").SetValue(Value::Null());  // the table requires it
       EXPECT_NE(ErrorOf([&] { rs.UpdateBatch(); }), 0);
     },
     false},
    {"a change cancelled",
     [](Recordset& rs) {
       rs.Fields("Ime").SetValue(Value::Text("izmena"));
       // Ends the edit without moving, so the row is current but no longer being edited.
       rs.CancelUpdate();
     },
     false},
};

TEST(Requery, IsRefusedWhileARowIsEditedOrAddedAndDropsWhatMerelyWaits) {
  for (const EditCase& k : kEditCases) {
    SCOPED_TRACE(k.name);
    TestDatabase db(3);
    auto connection = db.Connect();
    auto rs = db.OpenClient(connection);
    k.prepare(*rs);
    // Taken after prepare, so the last comparison judges the final UpdateBatch alone.
    const std::string fileBefore = Users(db);
    if (k.refused) {
      const std::string before = Snapshot(*rs);
      EXPECT_EQ(ErrorOf([&] { rs->Requery(); }), EN::NotAllowedInContext);
      EXPECT_EQ(Snapshot(*rs), before) << "the edit and the row it is on stay as they were";
      // Goes on with the edit after the refusal. For the row added without values this also
      // supplies the Username the table requires, without which the send would fail.
      rs->Fields("Username").SetValue(Value::Text("poslato"));
      rs->UpdateBatch();
      EXPECT_NE(Users(db).find("poslato"), std::string::npos) << "the row kept is sent";
    } else {
      rs->Requery();
      // A fresh read starts on the first row and finds all three again, including the one deleted
      // here, since that delete never reached the file.
      EXPECT_EQ(rs->AbsolutePosition(), 1);
      EXPECT_EQ(rs->RecordCount(), 3);
      EXPECT_EQ(rs->Status(), data::adRecUnmodified);
      // Would write any change that had survived Requery; the file staying the same shows that
      // none did.
      rs->UpdateBatch();
      EXPECT_EQ(Users(db), fileBefore) << "nothing waited any more";
    }
  }
}

struct ModeCase {
  const char* name;
  const char* journalMode;
  bool client;
  bool readToTheEnd;  // otherwise a forward-only recordset still stands on its first row
};

// Forward-only standing on a row is paired with WAL alone. With a rollback journal, a reader
// halfway through a statement holds a shared lock that keeps a writer from committing.
const ModeCase kModeCases[] = {
    {"WAL, forward-only on a row", "WAL", false, false},
    {"WAL, forward-only read to its end", "WAL", false, true},
    {"WAL, client", "WAL", true, false},
    {"rollback journal, forward-only read to its end", "DELETE", false, true},
    {"rollback journal, client", "DELETE", true, false},
};

// The user names a recordset delivers from its first row on.
std::string WalkNames(Recordset& rs) {
  // Walks on from the current row and leaves the recordset at Eof, so a second call delivers
  // nothing until Requery. Each name is followed by a comma, the last one too: "user1,user2,".
  std::string names;
  for (; !rs.Eof(); rs.MoveNext()) names += UserAt(rs) + ",";
  return names;
}

TEST(Requery, ReadsWhatAnotherProgramCommittedInEveryJournalMode) {
  for (const ModeCase& k : kModeCases) {
    SCOPED_TRACE(k.name);
    TestDatabase db(2);
    EXPECT_EQ(db.Scalar(std::string("PRAGMA journal_mode = ") + k.journalMode), k.journalMode == std::string("WAL") ? "wal" : "delete");
    auto connection = db.Connect();
    std::unique_ptr<Recordset> rs;
    if (k.client) {
      rs = db.OpenClient(connection);
    } else {
      rs = std::make_unique<Recordset>();
      rs->Open("SELECT * FROM tbl_Korisnici", connection);
    }
    ASSERT_EQ(UserAt(*rs), "user1");
    if (k.readToTheEnd) {
      EXPECT_EQ(WalkNames(*rs), "user1,user2,");
    }
    // Written through the fixture, not through the recordset's connection, while the recordset is
    // still open.
    db.Exec("INSERT INTO tbl_Korisnici (Username) VALUES ('drugi')");
    rs->Requery();
    // A recordset still bound to its earlier view of the file would stop after user2.
    EXPECT_EQ(WalkNames(*rs), "user1,user2,drugi,");
  }
}

enum class Replacement { OtherFile, Removed };

struct ReplacedCase {
  const char* name;
  Replacement how;
  bool send;  // UpdateBatch, else Requery
};

const ReplacedCase kReplacedCases[] = {
    {"another file renamed over it, Requery", Replacement::OtherFile, false},
    {"another file renamed over it, send", Replacement::OtherFile, true},
    {"removed, Requery", Replacement::Removed, false},
    {"removed, send", Replacement::Removed, true},
};

TEST(Requery, AndSendRefuseAFileThatWasReplacedAndTouchNeitherFile) {
  for (const ReplacedCase& k : kReplacedCases) {
    SCOPED_TRACE(k.name);
    // Seven rows against three, so the contents tell the two files apart.
    TestDatabase db(3), fresh(7);
    auto connection = db.Connect();
    auto rs = db.OpenClient(connection);
    rs->Fields("Ime").SetValue(Value::Text("izmena"));
    // Moving away makes the change pending. Were it still being edited, Requery would be refused
    // for that reason before the file mattered.
    rs->MoveNext();
    const auto oldFile = db.Folder() / "stari.mdb";  // a second name, to look into the old file afterwards
    // Must come before the replacement: the link keeps the old file reachable once its first name
    // is gone or points to another file.
    std::filesystem::create_hard_link(db.Path(), oldFile);
    const std::string oldRows = Users(db);
    if (k.how == Replacement::OtherFile) {
      // Copied under another name first, then renamed. The rename puts a different file under the
      // path, where writing into the existing one would leave the connection on the same file.
      std::filesystem::copy_file(fresh.Path(), db.Folder() / "novi.mdb");
      std::filesystem::rename(db.Folder() / "novi.mdb", db.Path());
    } else {
      std::filesystem::remove(db.Path());
    }
    const std::int32_t number = ErrorOf([&] { k.send ? rs->UpdateBatch() : rs->Requery(); });
    EXPECT_EQ(number, EN::ProviderFailure);
    ASSERT_EQ(connection->Errors().Count(), 1);
    const std::string description = connection->Errors().Item(0).Description;
    EXPECT_NE(description.find("replaced"), std::string::npos) << description;
    EXPECT_NE(description.find(db.Path().string()), std::string::npos) << description;
    EXPECT_NE(description.find("open it again"), std::string::npos) << description;
    EXPECT_EQ(rs->RecordCount(), 3) << "the rows read stay";
    // Back to the first row, the one holding the change.
    rs->MovePrevious();
    EXPECT_EQ(rs->Status(), data::adRecModified) << "the change still waits";
    // This query has no ifnull, unlike Users, so the comparison needs each row of the sample to
    // have an Ime.
    EXPECT_EQ(TestDatabase::ScalarIn(oldFile, "SELECT group_concat(UserID || ':' || Username || ':' || Ime, ',') FROM tbl_Korisnici"),
              oldRows)
        << "nothing was sent to the old file";
    // After a removal there is no file under the path to read.
    if (k.how == Replacement::OtherFile) {
      EXPECT_EQ(Users(db), Users(fresh)) << "nor to the new one";
    }
  }
}

}  // namespace
