// The parts of the recordset model a learner tries first, each as its
// public documentation describes it, on the database file and on a server:
// Update and CancelUpdate sending at once with adLockOptimistic, CancelBatch,
// Supports, Find, Sort, Clone, Errors.Clear, CursorType and LockType of an open
// recordset, setting AbsolutePosition, and Move from a bookmark.
#include <gtest/gtest.h>

#include <functional>

#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "data/values/TextForm.h"
#include "tests/data/ErrorOf.h"
#include "tests/engines/Backend.h"

namespace {

using data::Value;
using datatest::ErrorOf;
using enginetest::Engine;
namespace EN = data::ErrorNumber;

// Ordered by key, so that in the untouched sample of twelve users a row's position is also its
// UserID: position 5 is user 5. The expected positions and names below rest on this order. The
// column is quoted because PostgreSQL folds an unquoted name to lower case.
constexpr const char* kUsers = "SELECT * FROM tbl_Korisnici ORDER BY \"UserID\"";

// Runs each test against a sample database of its engine. The tests act through recordsets that
// Open makes on connection_, then check with Stored and Count, which query the database through
// db_ and so tell what was really sent, not what the recordset still holds in memory.
class Additions : public enginetest::SampleOnEachEngine {
 protected:
  // A skip raised in the base's SetUp ends that function but not this one, so IsSkipped has to be
  // asked before db_ is used.
  void SetUp() override {
    data::SetCurrentTextForm(data::TextForm::C());
    SampleOnEachEngine::SetUp();
    if (IsSkipped()) return;
    connection_ = db_->Connect();
  }
  // Opens on whatever connection_ holds at the time of the call, so a test that replaces db_ must
  // replace connection_ before it calls this. The defaults give a client-side static recordset
  // over the users, standing on user 1.
  std::unique_ptr<data::Recordset> Open(data::LockTypeEnum lock, data::CursorLocationEnum location = data::adUseClient,
                                        data::CursorTypeEnum type = data::adOpenStatic, const char* source = kUsers) {
    auto rs = std::make_unique<data::Recordset>();
    rs->SetCursorLocation(location);
    rs->Open(source, connection_, type, lock);
    return rs;
  }
  std::string Stored(const std::string& column, long userId) const {
    return db_->Scalar("SELECT \"" + column + "\" FROM tbl_Korisnici WHERE \"UserID\" = " + std::to_string(userId));
  }
  std::string Count() const { return db_->Scalar("SELECT count(*) FROM tbl_Korisnici"); }
  // Gives the ends as words, so that a table of cases can expect "EOF" or "BOF" in the same column
  // as a user's name. Eof is asked first, so a recordset at both ends at once reads as "EOF".
  static std::string Username(const data::Recordset& rs) {
    if (rs.Eof()) return "EOF";
    if (rs.Bof()) return "BOF";
    return rs.Fields("Username").GetValue().AsText();
  }

  std::shared_ptr<data::Connection> connection_;
};

// --- Update and CancelUpdate: at once with adLockOptimistic, in a batch otherwise ---

struct SendCase {
  const char* name;
  data::LockTypeEnum lock;
  // Run on a freshly opened recordset whose current row is user 1; what the steps do to Ime or to
  // the number of rows is then looked up in the database.
  std::function<void(data::Recordset&)> steps;
  const char* storedIme;  // user 1's Ime in the database after the steps
  const char* count;      // rows in the table after them
};

// The sample holds 12 rows with Ime 'Milan' for user 1, so each case can be read from its two
// expectations: "Mile" means the edit arrived, 13 that an insert did, 11 that a delete did, and
// "Milan" with 12 that nothing was sent.
TEST_P(Additions, UpdateAndLeavingARowSendAtOnceWithOptimisticLockingAndWaitInABatch) {
  const SendCase cases[] = {
      {"optimistic: leaving the row sends it", data::adLockOptimistic,
       [](data::Recordset& rs) { rs.Fields("Ime").SetValue(Value::Text("Mile")); rs.MoveNext(); }, "Mile", "12"},
      {"optimistic: Update sends it", data::adLockOptimistic,
       [](data::Recordset& rs) { rs.Fields("Ime").SetValue(Value::Text("Mile")); rs.Update(); }, "Mile", "12"},
      {"optimistic: CancelUpdate drops it", data::adLockOptimistic,
       [](data::Recordset& rs) {
         rs.Fields("Ime").SetValue(Value::Text("Mile"));
         // CancelUpdate has to bring back the value as read, and the MoveNext after it would send
         // the row if an edit were still open, so an unchanged database shows that nothing was
         // left over.
         rs.CancelUpdate();
         EXPECT_EQ(rs.Fields("Ime").GetValue(), Value::Text("Milan"));
         rs.MoveNext();
       },
       "Milan", "12"},
      {"optimistic: a new row goes on Update", data::adLockOptimistic,
       [](data::Recordset& rs) { rs.AddNew(); rs.Fields("Username").SetValue(Value::Text("novi")); rs.Update(); },
       "Milan", "13"},
      {"optimistic: a new row goes as it is left", data::adLockOptimistic,
       [](data::Recordset& rs) { rs.AddNew(); rs.Fields("Username").SetValue(Value::Text("novi")); rs.MoveFirst(); },
       "Milan", "13"},
      {"optimistic: Delete sends at once", data::adLockOptimistic,
       [](data::Recordset& rs) { rs.MoveLast(); rs.Delete(); }, "Milan", "11"},
      {"optimistic, detached: the change waits", data::adLockOptimistic,
       [](data::Recordset& rs) {
         // Without a connection there is nowhere to send to, so neither leaving the row nor Update
         // may reach the database, although the lock is still the optimistic one.
         rs.SetActiveConnection(nullptr);
         rs.Fields("Ime").SetValue(Value::Text("Mile"));
         rs.MoveNext();
         rs.Update();
       },
       "Milan", "12"},
      {"batch: Update ends the edit, nothing sent", data::adLockBatchOptimistic,
       [](data::Recordset& rs) {
         rs.Fields("Ime").SetValue(Value::Text("Mile"));
         rs.Update();
         // The edit is over but the row is still pending: EditMode speaks of the edit in progress,
         // Status of what UpdateBatch has yet to send.
         EXPECT_EQ(rs.EditMode(), data::adEditNone);
         EXPECT_EQ(rs.Status(), data::adRecModified);
         rs.MoveNext();
       },
       "Milan", "12"},
      {"batch: UpdateBatch sends what Update kept", data::adLockBatchOptimistic,
       [](data::Recordset& rs) { rs.Fields("Ime").SetValue(Value::Text("Mile")); rs.Update(); rs.UpdateBatch(); },
       "Mile", "12"},
  };
  for (const SendCase& c : cases) {
    SCOPED_TRACE(c.name);
    db_ = enginetest::SampleOn(GetParam());  // each case on the sample as shipped
    // The connection made before belongs to the database just replaced, and Open uses connection_,
    // so it has to be made anew with each db_.
    connection_ = db_->Connect();
    auto rs = Open(c.lock);
    c.steps(*rs);
    // Asked before Close, so a change found here was sent by the steps and not by closing the
    // recordset.
    EXPECT_EQ(Stored("Ime", 1), c.storedIme);
    EXPECT_EQ(Count(), c.count);
    rs->Close();
  }
}

TEST_P(Additions, AnOptimisticRowThatMeetsAnotherWritersChangeStaysWithTheMoveRefused) {
  auto rs = Open(data::adLockOptimistic);
  rs->Fields("Ime").SetValue(Value::Text("Mile"));
  // Written after the recordset read its rows, so the stored 'Drugi' no longer matches the 'Milan'
  // the recordset read, and the send that MoveNext starts meets a conflict.
  db_->Exec("UPDATE tbl_Korisnici SET \"Ime\" = 'Drugi' WHERE \"UserID\" = 1");
  // ErrorOf gives 0 when the call succeeds, so any other number means it was refused. Leaving the
  // row sends it first, and the failed send must stop the move.
  EXPECT_NE(ErrorOf([&] { rs->MoveNext(); }), 0);
  EXPECT_EQ(rs->AbsolutePosition(), 1) << "the move did not happen";
  EXPECT_EQ(Stored("Ime", 1), "Drugi");
  // Status is a set of flags, so the conflict is tested as one bit rather than by equality.
  EXPECT_TRUE(rs->Status() & data::adRecConcurrencyViolation);
}

// --- CancelBatch ---

TEST_P(Additions, CancelBatchDropsEveryPendingChangeAndSendsNothing) {
  // From 12 rows, one delete and one new row leave 12 again. Cancelling everything gives back the
  // deleted row and drops the new one: 12 rows, none pending. Cancelling the current row drops
  // just the new one: 11 rows, with two still pending, the changed user 1 and the deleted user 2,
  // which the pending filter shows although the plain count leaves it out.
  struct Case {
    const char* name;
    data::AffectEnum affect;
    long recordCountAfter;
    long pendingAfter;  // rows the pending filter shows afterwards
  } cases[] = {
      {"all", data::adAffectAll, 12, 0},
      {"the current row only (the new one)", data::adAffectCurrent, 11, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rs = Open(data::adLockBatchOptimistic);
    rs->Fields("Ime").SetValue(Value::Text("Mile"));  // user 1 changed
    rs->MoveNext();
    rs->Delete();  // user 2 deleted
    rs->MoveNext();
    // The new row has to be current when CancelBatch runs, because adAffectCurrent works on the
    // row the recordset stands on.
    rs->AddNew();  // a new row, current
    rs->Fields("Username").SetValue(Value::Text("novi"));
    rs->CancelBatch(c.affect);
    EXPECT_EQ(rs->RecordCount(), c.recordCountAfter);
    rs->SetFilter(data::adFilterPendingRecords);
    EXPECT_EQ(rs->RecordCount(), c.pendingAfter);
    rs->SetFilter(data::adFilterNone);
    // Sends whatever the cancel left. After adAffectAll that is nothing, so the table keeps
    // 'Milan' and 12 rows; after adAffectCurrent the edit and the delete go out, giving 'Mile' and
    // 11.
    rs->UpdateBatch();
    EXPECT_EQ(Stored("Ime", 1), c.affect == data::adAffectAll ? "Milan" : "Mile");
    EXPECT_EQ(Count(), c.affect == data::adAffectAll ? "12" : "11");
    // Puts back Ime alone. The cases share one database and the second really deletes user 2, so a
    // case added after it would start with 11 rows.
    db_->Exec("UPDATE tbl_Korisnici SET \"Ime\" = 'Milan' WHERE \"UserID\" = 1");
  }
}

TEST_P(Additions, CancelBatchGivesTheDeletedCurrentRowBackAndTheValuesAsRead) {
  auto rs = Open(data::adLockBatchOptimistic);
  // Two rows on from the first is user 3.
  rs->Move(2);
  rs->Fields("Telefon").SetValue(Value::Text("000"));
  rs->Delete();
  // The row carries an edit and a delete at once. The cancel must undo both, going back to the
  // telephone number as read and not to the '000' written before the delete.
  rs->CancelBatch();
  EXPECT_EQ(rs->RecordCount(), 12);
  EXPECT_EQ(Username(*rs), "dnikolic") << "the row deleted while current is current again";
  EXPECT_EQ(rs->Fields("Telefon").GetValue(), Value::Text("011 345 6789"));
  EXPECT_EQ(rs->Status(), data::adRecUnmodified);
}

// --- Supports, CursorType, LockType ---

TEST_P(Additions, SupportsTellsWhatEachCursorAndLockAllow) {
  // The reported type and lock may differ from those asked for. A client-side recordset asked for
  // as dynamic or keyset reports static, and a forward-only one on the server asked for with batch
  // locking reports read-only, which is why adUpdate is not supported there. An option may join
  // several flags, as adMovePrevious | adBookmark does.
  struct Case {
    data::CursorLocationEnum location;
    data::CursorTypeEnum type;
    data::LockTypeEnum lock;
    long option;
    bool supported;
    data::CursorTypeEnum reportedType;
    data::LockTypeEnum reportedLock;
  } cases[] = {
      {data::adUseServer, data::adOpenForwardOnly, data::adLockReadOnly, data::adMovePrevious, false,
       data::adOpenForwardOnly, data::adLockReadOnly},
      {data::adUseServer, data::adOpenForwardOnly, data::adLockReadOnly, data::adFind, false, data::adOpenForwardOnly,
       data::adLockReadOnly},
      {data::adUseServer, data::adOpenForwardOnly, data::adLockBatchOptimistic, data::adUpdate, false,
       data::adOpenForwardOnly, data::adLockReadOnly},
      {data::adUseClient, data::adOpenStatic, data::adLockReadOnly, data::adMovePrevious | data::adBookmark, true,
       data::adOpenStatic, data::adLockReadOnly},
      {data::adUseClient, data::adOpenStatic, data::adLockReadOnly, data::adAddNew, false, data::adOpenStatic,
       data::adLockReadOnly},
      {data::adUseClient, data::adOpenDynamic, data::adLockOptimistic, data::adAddNew | data::adDelete | data::adUpdate,
       true, data::adOpenStatic, data::adLockOptimistic},
      {data::adUseClient, data::adOpenKeyset, data::adLockOptimistic, data::adUpdateBatch, false, data::adOpenStatic,
       data::adLockOptimistic},
      {data::adUseClient, data::adOpenStatic, data::adLockBatchOptimistic, data::adUpdateBatch | data::adResync, true,
       data::adOpenStatic, data::adLockBatchOptimistic},
      {data::adUseClient, data::adOpenStatic, data::adLockBatchOptimistic, data::adIndex, false, data::adOpenStatic,
       data::adLockBatchOptimistic},
      {data::adUseClient, data::adOpenStatic, data::adLockBatchOptimistic, data::adSeek, false, data::adOpenStatic,
       data::adLockBatchOptimistic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.location) + "/" + std::to_string(c.type) + "/" + std::to_string(c.lock) + " asks " +
                 std::to_string(c.option));
    auto rs = Open(c.lock, c.location, c.type);
    EXPECT_EQ(rs->Supports(c.option), c.supported);
    EXPECT_EQ(rs->CursorType(), c.reportedType);
    EXPECT_EQ(rs->LockType(), c.reportedLock);
  }
  // A query whose rows cannot be sent back opens read-only whatever was asked.
  auto view = Open(data::adLockBatchOptimistic, data::adUseClient, data::adOpenStatic,
                   "SELECT count(*) AS n FROM tbl_Korisnici");
  EXPECT_EQ(view->LockType(), data::adLockReadOnly);
  EXPECT_FALSE(view->Supports(data::adUpdate));
  data::Recordset closed;
  // A recordset that was never opened answers with an error, not with false.
  EXPECT_EQ(ErrorOf([&] { closed.Supports(data::adBookmark); }), EN::ObjectClosed);
}

// --- AbsolutePosition and Move from a bookmark ---

TEST_P(Additions, SettingAbsolutePositionMovesToThatRow) {
  // Positions count from 1, so with 12 rows 1 and 12 are the outermost accepted ones, while 0, 13
  // and the marker adPosEOF are refused. An error of 0 stands for success.
  struct Case {
    long position;
    const char* user;  // or the error's number
    std::int32_t error;
  } cases[] = {{1, "mmarkovic", 0}, {5, "nsavic", 0}, {12, "mscepanovic", 0}, {0, "", EN::WrongArguments},
               {13, "", EN::WrongArguments}, {data::adPosEOF, "", EN::WrongArguments}};
  auto rs = Open(data::adLockReadOnly);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    // Each case starts from row 1, so that a refused position can be told by AbsolutePosition
    // still being 1, whatever the case before did.
    rs->MoveFirst();
    EXPECT_EQ(ErrorOf([&] { rs->SetAbsolutePosition(c.position); }), c.error);
    if (c.error == 0) {
      EXPECT_EQ(Username(*rs), c.user);
      EXPECT_EQ(rs->AbsolutePosition(), c.position);
    } else {
      EXPECT_EQ(rs->AbsolutePosition(), 1) << "a refused position leaves the row current";
    }
  }
  rs->SetFilter(data::adFilterNone);
  auto stream = Open(data::adLockReadOnly, data::adUseServer, data::adOpenForwardOnly);
  // Position 2 exists in these rows; the refusal comes from the forward-only cursor on the server,
  // hence NotSupported and not WrongArguments.
  EXPECT_EQ(ErrorOf([&] { stream->SetAbsolutePosition(2); }), EN::NotSupported);
}

TEST_P(Additions, MoveCountsFromABookmarkedRow) {
  // Counted from the bookmarked third row: 2 gives 3 + 2 = 5, -2 gives 1 and 9 gives 12, the last
  // row. One step further either way falls off the rows: 10 would be 13 and ends at EOF, -3 would
  // be 0 and ends at BOF.
  struct Case {
    long n;
    const char* user;
  } cases[] = {{0, "dnikolic"}, {2, "nsavic"}, {-2, "mmarkovic"}, {9, "mscepanovic"}, {10, "EOF"}, {-3, "BOF"}};
  auto rs = Open(data::adLockReadOnly);
  rs->Move(2);
  const data::Bookmark third = rs->GetBookmark();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    // Puts the current row far from the bookmark. If Move ignored the bookmark, the case with 0
    // would show the last user instead of the third.
    rs->MoveLast();
    rs->Move(c.n, third);
    EXPECT_EQ(Username(*rs), c.user);
  }
  // The same query on the same connection gives the same rows, yet the bookmark is refused: it
  // belongs to the recordset that made it, though a clone shares it, as the Clone tests show.
  auto other = Open(data::adLockReadOnly);
  EXPECT_EQ(ErrorOf([&] { other->Move(1, third); }), EN::WrongArguments) << "a bookmark of another recordset";
}

// --- Find ---

TEST_P(Additions, FindMovesToTheFirstRowThatFitsOrToTheEnd) {
  // The search begins at row "from" and tests that row too, unless skip passes over it. Backward
  // it meets the higher keys first, so "UserID < 3" from row 12 stops at user 2, not user 1. A
  // search that finds nothing ends at EOF going forward and at BOF going backward.
  struct Case {
    const char* criteria;
    long skip;
    data::SearchDirectionEnum direction;
    long from;  // AbsolutePosition before
    const char* user;
  } cases[] = {
      {"Ime = 'Ana'", 0, data::adSearchForward, 1, "aduric"},
      {"ime = 'ana'", 0, data::adSearchForward, 1, "aduric"},  // names and text in either case
      {"Username = 'mmarkovic'", 0, data::adSearchForward, 1, "mmarkovic"},  // the current row counts
      {"Username = 'mmarkovic'", 1, data::adSearchForward, 1, "EOF"},         // unless skipped
      {"Ime = 'Nema'", 0, data::adSearchForward, 3, "EOF"},
      {"Ime = 'Milan'", 0, data::adSearchBackward, 6, "mmarkovic"},
      {"Ime = 'Vuk'", 0, data::adSearchBackward, 6, "BOF"},
      {"UserID > 10", 0, data::adSearchForward, 1, "vcupic"},
      {"UserID >= 4", 0, data::adSearchForward, 2, "aduric"},
      {"UserID <> 1", 0, data::adSearchForward, 1, "jpetrovic"},
      {"UserID < 3", 0, data::adSearchBackward, 12, "jpetrovic"},
      {"DatumRodjenja = #1990-07-05#", 0, data::adSearchForward, 1, "jpetrovic"},
      {"DatumRodjenja > #1998-01-01#", 0, data::adSearchForward, 1, "mscepanovic"},
      {"Prezime LIKE 'Ni*'", 0, data::adSearchForward, 1, "dnikolic"},
      {"Username LIKE '%ic'", 0, data::adSearchForward, 2, "jpetrovic"},
      {"[Telefon] LIKE '*888*'", 0, data::adSearchForward, 1, "bcosic"},
      {"Telefon = 'x'", 0, data::adSearchForward, 7, "EOF"},  // a Null fits nothing
  };
  auto rs = Open(data::adLockReadOnly);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.criteria);
    // A case that finds nothing leaves the recordset at EOF or BOF, so the start is set again for
    // each one.
    rs->SetAbsolutePosition(c.from);
    rs->Find(c.criteria, c.skip, c.direction);
    EXPECT_EQ(Username(*rs), c.user);
  }
}

TEST_P(Additions, FindStartsFromABookmarkAndRefusesWhatItCannotRead) {
  auto rs = Open(data::adLockReadOnly);
  rs->Move(4);
  const data::Bookmark fifth = rs->GetBookmark();
  // User 1's name also begins with m, so a search from the current row would stop there at once.
  // Finding another name shows that the search began at the bookmarked fifth row.
  rs->MoveFirst();
  rs->Find("Username LIKE 'm*'", 0, data::adSearchForward, &fifth);
  EXPECT_EQ(Username(*rs), "mdjordjevic");
  // A criteria that reads well but names an unknown column is ItemNotFound. One that cannot be
  // read is WrongArguments: no operator, text without quotes, a quote inside the text, LIKE with a
  // number, or no column.
  struct Bad {
    const char* criteria;
    std::int32_t error;
  } bad[] = {{"Nema = 1", EN::ItemNotFound},    {"Ime 'Ana'", EN::WrongArguments},
             {"Ime = Ana", EN::WrongArguments}, {"Ime = 'An'a'", EN::WrongArguments},
             {"Ime LIKE 5", EN::WrongArguments}, {"= 'Ana'", EN::WrongArguments}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.criteria);
    rs->MoveFirst();
    EXPECT_EQ(ErrorOf([&] { rs->Find(b.criteria); }), b.error);
    EXPECT_EQ(rs->AbsolutePosition(), 1) << "a refused Find leaves the row current";
  }
  // One step past the last row there is no current row to search from, so Find without a bookmark
  // is refused even though a matching row exists.
  rs->MoveLast();
  rs->MoveNext();
  EXPECT_EQ(ErrorOf([&] { rs->Find("Ime = 'Ana'"); }), EN::NoCurrentRecord);
  auto stream = Open(data::adLockReadOnly, data::adUseServer, data::adOpenForwardOnly);
  EXPECT_EQ(ErrorOf([&] { stream->Find("Ime = 'Ana'"); }), EN::NotSupported);
}

// --- Sort ---

TEST_P(Additions, SortOrdersTheRowsShownAndAnEmptySortGivesBackTheOrderRead) {
  // Lists the first three users expected under each sort. The direction may be written in either
  // case, a column may stand in brackets, and further columns after a comma settle ties.
  struct Case {
    const char* sort;
    std::vector<std::string> firstUsers;
  } cases[] = {
      {"Ime", {"aduric", "bcosic", "dnikolic"}},
      {"Ime DESC", {"vcupic", "tsimic", "sjankovic"}},
      {"DatumRodjenja desc", {"mscepanovic", "izivkovic", "aduric"}},
      {"Telefon, Username", {"sjankovic", "dnikolic", "bcosic"}},  // the Null first
      {"[UserID] DESC", {"mscepanovic", "vcupic", "tsimic"}},
      {"", {"mmarkovic", "jpetrovic", "dnikolic"}},
  };
  // One recordset serves all the cases, so the empty sort at the end has a sorted order to undo
  // and must bring back users 1, 2 and 3.
  auto rs = Open(data::adLockBatchOptimistic);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sort);
    rs->SetSort(c.sort);
    EXPECT_EQ(rs->Sort(), c.sort);
    rs->MoveFirst();
    std::vector<std::string> users;
    for (std::size_t i = 0; i < c.firstUsers.size(); ++i, rs->MoveNext()) users.push_back(Username(*rs));
    EXPECT_EQ(users, c.firstUsers);
    EXPECT_EQ(rs->RecordCount(), 12);
  }
  // An unknown column is ItemNotFound, while an empty place between two commas makes the sort
  // itself unreadable and is WrongArguments.
  EXPECT_EQ(ErrorOf([&] { rs->SetSort("Nema"); }), EN::ItemNotFound);
  EXPECT_EQ(ErrorOf([&] { rs->SetSort("Ime,,Prezime"); }), EN::WrongArguments);
}

TEST_P(Additions, ASortedRecordsetKeepsItsCurrentRowAndSendsItsChangesAsEver) {
  auto rs = Open(data::adLockBatchOptimistic);
  rs->Move(3);  // aduric
  rs->SetSort("Prezime DESC");
  EXPECT_EQ(Username(*rs), "aduric") << "the current row stays current";
  rs->MoveFirst();
  rs->Fields("Telefon").SetValue(Value::Text("999"));
  // The user is taken from the sorted recordset and compared with the row that holds '999' in the
  // database. A send that took the position shown for the position read would have changed another
  // user.
  const std::string first = Username(*rs);
  rs->UpdateBatch();
  EXPECT_EQ(db_->Scalar("SELECT \"Username\" FROM tbl_Korisnici WHERE \"Telefon\" = '999'"), first);
  auto stream = Open(data::adLockReadOnly, data::adUseServer, data::adOpenForwardOnly);
  EXPECT_EQ(ErrorOf([&] { stream->SetSort("Ime"); }), EN::NotSupported);
}

// --- Clone ---

TEST_P(Additions, AClonesRowsAreTheOriginalsWithACurrentRowOfItsOwn) {
  auto rs = Open(data::adLockBatchOptimistic);
  // Moves the original off the first row, to user 5, so that the clone's starting place can be
  // told from the original's.
  rs->Move(4);
  std::shared_ptr<data::Recordset> twin = rs->Clone();
  EXPECT_EQ(Username(*twin), "mmarkovic") << "a clone starts at the first row";
  EXPECT_EQ(Username(*rs), "nsavic") << "and the original stays where it was";
  twin->MoveLast();
  EXPECT_EQ(Username(*rs), "nsavic");
  // A change made through either is seen through both, and sent by either.
  rs->Fields("Ime").SetValue(Value::Text("Nikolica"));
  twin->SetBookmark(rs->GetBookmark());  // bookmarks are interchangeable
  EXPECT_EQ(twin->Fields("Ime").GetValue(), Value::Text("Nikolica"));
  EXPECT_EQ(twin->Status(), data::adRecModified);
  twin->UpdateBatch();
  EXPECT_EQ(Stored("Ime", 5), "Nikolica");
  // The pending state belongs to the shared row: once the clone has sent the change, the original
  // has nothing left to send for it.
  EXPECT_EQ(rs->Status(), data::adRecUnmodified);
  // Rows added or deleted through one are rows of the other.
  twin->AddNew();
  twin->Fields("Username").SetValue(Value::Text("novi"));
  // Counted at once, while the new row is still being edited in the clone and before anything is
  // sent.
  EXPECT_EQ(rs->RecordCount(), 13);
  // Both are brought to user 1, so that the delete through the original takes away the very row
  // the clone stands on.
  rs->MoveFirst();
  twin->MoveFirst();
  rs->Delete();
  EXPECT_EQ(twin->RecordCount(), 12);
  EXPECT_EQ(ErrorOf([&] { twin->Fields("Ime").GetValue(); }), EN::NoCurrentRecord)
      << "the clone stands on the row deleted through the original";
  // The clone keeps its place on the deleted row, so the next move goes on to user 2.
  twin->MoveNext();
  EXPECT_EQ(Username(*twin), "jpetrovic");
  // The original sends its own delete together with the row added through the clone: 12 + 1 - 1 =
  // 12.
  rs->UpdateBatch();
  EXPECT_EQ(Count(), "12") << "one deleted, one added";
}

TEST_P(Additions, AClonesFilterAndSortAreItsOwnAndClosingOneLeavesTheOther) {
  auto rs = Open(data::adLockBatchOptimistic);
  rs->Fields("Telefon").SetValue(Value::Text("1"));
  rs->MoveNext();
  // One row has been edited, so this filter leaves 1 row of 12 in the original; the 12 counted in
  // the clone show that the filter was not taken over.
  rs->SetFilter(data::adFilterPendingRecords);
  std::shared_ptr<data::Recordset> twin = rs->Clone();
  EXPECT_EQ(twin->Filter(), data::adFilterNone) << "the original's filter is not the clone's";
  EXPECT_EQ(twin->RecordCount(), 12);
  EXPECT_EQ(rs->RecordCount(), 1);
  twin->SetSort("Ime DESC");
  twin->MoveFirst();
  EXPECT_EQ(Username(*twin), "vcupic");
  rs->MoveFirst();
  EXPECT_EQ(Username(*rs), "mmarkovic") << "the clone's sort is its own";
  // The shared rows must outlive the recordset that read them. The edit of Telefon was made
  // through the original and not yet sent, so the clone has to keep both the rows and the pending
  // value.
  rs->Close();
  EXPECT_EQ(twin->State(), data::adStateOpen);
  EXPECT_EQ(twin->RecordCount(), 12);
  twin->SetSort("");
  twin->MoveFirst();
  EXPECT_EQ(twin->Fields("Telefon").GetValue(), Value::Text("1")) << "the change waits in the clone still";
}

TEST_P(Additions, AReadOnlyCloneChangesNothingAndOnlyClientRowsCanBeCloned) {
  auto rs = Open(data::adLockBatchOptimistic);
  // The lock belongs to each recordset and not to the shared rows: the clone refuses edits, new
  // rows and deletes while the original keeps its batch lock.
  std::shared_ptr<data::Recordset> reader = rs->Clone(data::adLockReadOnly);
  EXPECT_EQ(reader->LockType(), data::adLockReadOnly);
  EXPECT_EQ(rs->LockType(), data::adLockBatchOptimistic);
  EXPECT_EQ(ErrorOf([&] { reader->Fields("Ime").SetValue(Value::Text("x")); }), EN::NotSupported);
  EXPECT_EQ(ErrorOf([&] { reader->AddNew(); }), EN::NotSupported);
  EXPECT_EQ(ErrorOf([&] { reader->Delete(); }), EN::NotSupported);
  // Read-only can be asked for a clone, but not the optimistic lock, even though the original can
  // be changed.
  EXPECT_EQ(ErrorOf([&] { rs->Clone(data::adLockOptimistic); }), EN::WrongArguments);
  auto stream = Open(data::adLockReadOnly, data::adUseServer, data::adOpenForwardOnly);
  EXPECT_EQ(ErrorOf([&] { stream->Clone(); }), EN::NotSupported);
  data::Recordset closed;
  EXPECT_EQ(ErrorOf([&] { closed.Clone(); }), EN::ObjectClosed);
}

// --- Errors.Clear ---

TEST_P(Additions, ErrorsClearEmptiesTheConnectionsErrors) {
  data::Recordset rs;
  EXPECT_NE(ErrorOf([&] { rs.Open("SELECT * FROM tbl_Nema", connection_); }), 0);
  // An assertion that stops the test, because clearing a collection that was already empty would
  // prove nothing. The failed Open on a table that does not exist is what fills it.
  ASSERT_GT(connection_->Errors().Count(), 0);
  connection_->Errors().Clear();
  EXPECT_EQ(connection_->Errors().Count(), 0);
  EXPECT_EQ(ErrorOf([&] { connection_->Errors().Item(0); }), EN::ItemNotFound);
}

// Every TEST_P above runs once for each engine, with NameOf giving the ending of the test's name,
// so a failure tells which engine it came from.
INSTANTIATE_TEST_SUITE_P(Engines, Additions, ::testing::Values(Engine::File, Engine::Server),
                         [](const auto& info) { return enginetest::NameOf(info.param); });

}  // namespace
