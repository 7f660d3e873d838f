#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "data/values/TextForm.h"
#include "tests/data/ErrorOf.h"
#include "tests/data/TestDatabase.h"
#include "tests/support/RecordingListener.h"

namespace {

using data::Value;
namespace EN = data::ErrorNumber;
using data::trace::Event;
using data::trace::EventKind;
using data::trace::Outcome;
using datatest::SendError;
using datatest::TestDatabase;

constexpr long kUsers = 400;
constexpr long kChanged = 300;  // two groups and a rest sent row by row, whichever way the rows run

bool IsGroupedUpdate(const Event& e) {
  return e.kind == EventKind::Statement && e.sql.str().rfind("UPDATE", 0) == 0 &&
         e.sql.str().find("FROM (VALUES") != std::string::npos;
}

// A send of many rows that change the same columns goes in groups of rows,
// one statement for each. Every row must still end as it would alone: saved,
// in conflict with another writer who changed or deleted it, or refused,
// with every other row of its group saved and the unsaved rows told in the
// order they were sent. The rows run by key, and against it, so that the
// conflicts fall once inside groups and once among the rows sent one by one.
TEST(BatchGroups, EachRowOfAGroupEndsAsItWouldAlone) {
  data::SetCurrentTextForm(data::TextForm::C());
  struct Source {
    const char* what;
    const char* sql;
    bool keysRise;
  };
  const Source sources[] = {{"rows by key", "SELECT * FROM tbl_Korisnici", true},
                            {"rows against the key", "SELECT * FROM tbl_Korisnici ORDER BY UserID DESC", false}};
  struct Special {
    long userId;
    const char* otherWriter;  // SQL of another writer after the edits, or ""
    const char* username;     // the learner's new user name; null for the usual one
    long status;              // after the send
    const char* stored;       // the user name in the database after the send; "" when the row is gone
    const char* error;        // what the row's entry in Errors says, or "" when it was saved
  };
  const Special specials[] = {
      {5, "UPDATE tbl_Korisnici SET Username = 'tudji' WHERE UserID = 5", nullptr,
       data::adRecModified | data::adRecConcurrencyViolation, "tudji", "UserID 5 was changed"},
      {6, "DELETE FROM tbl_Korisnici WHERE UserID = 6", nullptr,
       data::adRecModified | data::adRecConcurrencyViolation | data::adRecDBDeleted, "", "UserID 6 was deleted"},
      // Another writer's change to a column the row does not change is no conflict.
      {7, "UPDATE tbl_Korisnici SET Ime = 'tudje' WHERE UserID = 7", nullptr, data::adRecUnmodified, "novi7", ""},
      {150, "", "", data::adRecModified | data::adRecIntegrityViolation, "user150", "UserID 150 was refused"},
      {250, "DELETE FROM tbl_Korisnici WHERE UserID = 250", nullptr,
       data::adRecModified | data::adRecConcurrencyViolation | data::adRecDBDeleted, "", "UserID 250 was deleted"},
  };
  const auto special = [&](long userId) -> const Special* {
    for (const Special& s : specials)
      if (s.userId == userId) return &s;
    return nullptr;
  };
  for (const Source& source : sources) {
    SCOPED_TRACE(source.what);
    TestDatabase db(kUsers);
    auto connection = db.Connect();
    auto rs = db.OpenClient(connection, source.sql);
    const auto go = [&](long userId) {
      rs->Move(source.keysRise ? userId - 1 : kUsers - userId, data::adBookmarkFirst);
      ASSERT_EQ(rs->Fields("UserID").GetValue().AsInteger(), userId);
    };
    for (long id = 1; id <= kChanged; ++id) {
      go(id);
      const Special* s = special(id);
      rs->Fields("Username").SetValue(Value::Text(s && s->username ? s->username : "novi" + std::to_string(id)));
    }
    for (const Special& s : specials)
      if (*s.otherWriter) db.Exec(s.otherWriter);

    testsupport::RecordingListener listener(false);
    EXPECT_EQ(SendError(*rs).Number(), EN::RowNotLocatable);
    const std::vector<Event> events = listener.Events();
    EXPECT_GE(std::count_if(events.begin(), events.end(), IsGroupedUpdate), 2) << "the rows went one by one";
    EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                            [](const Event& e) { return IsGroupedUpdate(e) && e.outcome == Outcome::Refused; }))
        << "the group holding the refused row";
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const Event& e) {
      return IsGroupedUpdate(e) && e.outcome == Outcome::Conflict && e.reason.find("of the 128 rows") != std::string::npos;
    })) << "the group that met another writer's rows";

    std::vector<std::string> errorsInSendOrder;
    for (const Special& s : specials)
      if (*s.error) errorsInSendOrder.push_back(s.error);
    if (!source.keysRise) std::reverse(errorsInSendOrder.begin(), errorsInSendOrder.end());
    ASSERT_EQ(connection->Errors().Count(), static_cast<long>(errorsInSendOrder.size()));
    for (std::size_t i = 0; i < errorsInSendOrder.size(); ++i)
      EXPECT_NE(connection->Errors().Item(static_cast<long>(i)).Description.find(errorsInSendOrder[i]), std::string::npos)
          << connection->Errors().Item(static_cast<long>(i)).Description;

    EXPECT_EQ(db.Scalar("SELECT count(*) FROM tbl_Korisnici WHERE Username = 'novi' || UserID"),
              std::to_string(kChanged - 4));
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM tbl_Korisnici WHERE Username = 'user' || UserID"),
              std::to_string(kUsers - kChanged + 1));
    for (long id = 1; id <= kChanged; ++id) {
      const Special* s = special(id);
      if (!s && id % 37 != 0) continue;  // every special row, and the usual rows here and there
      SCOPED_TRACE("UserID " + std::to_string(id));
      go(id);
      const std::string stored = s ? s->stored : "novi" + std::to_string(id);
      EXPECT_EQ(db.Scalar("SELECT Username FROM tbl_Korisnici WHERE UserID = " + std::to_string(id)), stored);
      EXPECT_EQ(rs->Status(), s ? s->status : long{data::adRecUnmodified});
      const data::Field name = rs->Fields("Username");
      const std::string learners = s && s->username ? s->username : "novi" + std::to_string(id);
      EXPECT_EQ(name.GetValue().AsText(), learners);
      if (!s || s->status == data::adRecUnmodified) {
        EXPECT_EQ(name.OriginalValue().AsText(), learners);
      }
      if (s && std::string(s->error).find("changed") != std::string::npos) {
        EXPECT_EQ(name.UnderlyingValue().AsText(), stored);
      }
    }
  }
}

// Rows that change their key are saved under the new one, however many
// change at once and whichever of them meets another writer, and the next
// send finds them by it.
TEST(BatchGroups, RowsThatChangeTheirKeyAreSavedUnderTheNewOne) {
  TestDatabase db(kUsers);
  auto connection = db.Connect();
  auto rs = db.OpenClient(connection);
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    const long id = static_cast<long>(rs->Fields("UserID").GetValue().AsInteger());
    rs->Fields("UserID").SetValue(Value::Integer(id + 1000));
    rs->Fields("Ime").SetValue(Value::Text("novo" + std::to_string(id)));
  }
  db.Exec("UPDATE tbl_Korisnici SET Ime = 'tudje' WHERE UserID = 10");
  EXPECT_EQ(SendError(*rs).Number(), EN::RowNotLocatable);
  ASSERT_EQ(connection->Errors().Count(), 1);
  EXPECT_NE(connection->Errors().Item(0).Description.find("UserID 10 was changed"), std::string::npos)
      << connection->Errors().Item(0).Description;
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM tbl_Korisnici WHERE UserID = 1000 + substr(Ime, 5)"),
            std::to_string(kUsers - 1));
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    if (rs->Status() != data::adRecUnmodified) {
      EXPECT_EQ(rs->Fields("Ime").OriginalValue().AsText(), "Ime10");
      rs->CancelUpdate();
      continue;
    }
    rs->Fields("Ime").SetValue(Value::Text("opet"));
  }
  EXPECT_EQ(datatest::ErrorOf([&] { rs->UpdateBatch(); }), 0);
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM tbl_Korisnici WHERE Ime = 'opet' AND UserID > 1000"),
            std::to_string(kUsers - 1));
}

}  // namespace
