// What the learner sees when opening, Save, Cancel or Refresh fails, and
// that nothing typed is lost and nothing half-done reaches the file.
#include <cstdio>

#include "tests/chapter35/Chapter35Test.h"

namespace chapter35test {
namespace {

using F = chapters::frmChapter35;
using data::ErrorNumber::MultipleStepErrors;
using data::ErrorNumber::ProviderFailure;

using Chapter35Failure = Chapter35Test;

TEST_F(Chapter35Failure, WithTheDatabaseMissingTheWindowOpensAndEveryRecordsetCallFails) {
  OpenOn(dir_ / "missing.mdb");
  ExpectError(ProviderFailure);  // the standard box alone
  EXPECT_EQ(CurrentLook(), DesignedLook());
  EXPECT_EQ(Boxes(), QStringList({"", "", "", "", "", "", ""}));
  EXPECT_EQ(Status(), "");

  for (int index = 0; index < 4; ++index) Navigate(index);
  EXPECT_EQ(TakeBeeps(), 4);
  ExpectNoBoxes();

  // The provider's list still holds why the file could not be opened.
  const QString why = "does not exist";
  Press(F::kAdd);  // empties and unlocks the boxes, then needs the recordset
  ExpectError(data::ErrorNumber::ObjectNotSet, why);
  EXPECT_EQ(CurrentLook(), (Look{"111111", "110101", "1111", "0000000", false}));

  Press(F::kEdit);  // touches no data
  ExpectNoBoxes();
  EXPECT_EQ(CurrentLook(), EditingLook());
  Type(1, "dara");
  Press(F::kSave);
  ExpectError(data::ErrorNumber::ObjectNotSet, why);
  EXPECT_EQ(CurrentLook(), EditingLook());
  Press(F::kCancel);
  ExpectError(data::ErrorNumber::ObjectNotSet, why);
  EXPECT_EQ(CurrentLook(), EditingLook(true));  // locked before the recordset was needed
  EXPECT_EQ(C().view.txtField(1).Text(), "dara");

  Close();
  EXPECT_FALSE(Window().IsLoaded());
}

TEST_F(Chapter35Failure, OpeningOtherFilesThatCannotServeShowsOneBoxAndTheDesignedWindow) {
  struct Case {
    const char* name;
    const char* content;  // SQL run on a fresh file; nullptr: not a database at all
    std::int32_t number;
  };
  const Case cases[] = {
      {"NoUsersTable", "CREATE TABLE other (x);", data::ErrorNumber::TableNotFound},
      {"NotADatabase", nullptr, ProviderFailure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempFolder folder;
    const auto file = folder / "db1.mdb";
    if (c.content) {
      RawConnection(file).Exec(c.content);
    } else {
      std::FILE* f = std::fopen(file.c_str(), "wb");
      std::fputs("these are not the pages of a database file, just some text long enough", f);
      std::fclose(f);
    }
    OpenOn(file);
    ExpectError(c.number);
    EXPECT_EQ(CurrentLook(), DesignedLook());
    EXPECT_EQ(Status(), "");
    Close();
  }
}

// A box whose text its column refuses stops Save before anything is sent:
// the learner corrects it or cancels, and nothing typed is lost.
struct RefusedCase {
  const char* name;
  bool adding;
  int row;
  QString refused, corrected;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedBox : public Chapter35Test, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedBox, StopsSaveWithTheTypedTextInPlaceUntilCorrected) {
  const RefusedCase& c = GetParam();
  OpenWithUsers(ThreeUsers());
  Navigate(2);
  Press(c.adding ? F::kAdd : F::kEdit);
  Type(1, c.adding ? "dara" : "bojana");  // copied before the refused box
  Type(c.row, c.refused);
  const QStringList typed = Boxes();
  Press(F::kSave);

  ExpectError(MultipleStepErrors);  // the connection holds no provider errors yet
  EXPECT_EQ(Boxes(), typed);
  EXPECT_EQ(CurrentLook(), EditingLook());
  EXPECT_EQ(Window().CurrentEditMode(), c.adding ? F::kAdding : F::kEditing);
  EXPECT_EQ(Status(), "Record: 2/3");
  EXPECT_EQ(FileUsers(), ThreeUsers());

  Type(c.row, c.corrected);
  Press(F::kSave);
  ExpectNoBoxes();
  EXPECT_EQ(CurrentLook(), BrowsingLook(false));
  const std::vector<User> file = FileUsers();
  const User& saved = c.adding ? file.back() : file[1];
  EXPECT_EQ(file.size(), c.adding ? 4u : 3u);
  EXPECT_EQ(saved[1], c.adding ? "dara" : "bojana");
  EXPECT_EQ(saved[static_cast<std::size_t>(c.row)], c.corrected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Chapter35, RefusedBox,
    ::testing::Values(RefusedCase{"ImpossibleDateWhileAdding", true, 5, "2001-02-30", "2001-02-28"},
                      RefusedCase{"NoDateWhileEditing", false, 5, "sutra", "1985-12-31"},
                      RefusedCase{"TextLongerThanTheColumnWhileAdding", true, 6, QString(31, '9'), QString(30, '9')},
                      RefusedCase{"TextLongerThanTheColumnWhileEditing", false, 3, QString(51, 'x'),
                                  QString(50, 'x')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Chapter35Failure, CancelAfterARefusedBoxDropsWhatWasCopiedBeforeIt) {
  OpenWithUsers(ThreeUsers());
  Navigate(2);
  Press(F::kAdd);  // keeps this row for Cancel to come back to
  Press(F::kCancel);
  Press(F::kEdit);
  Type(2, "nova");  // copied into the row, then the date is refused
  Type(5, "2001-13-01");
  Press(F::kSave);
  ExpectError(MultipleStepErrors);
  Press(F::kCancel);
  ExpectNoBoxes();
  EXPECT_EQ(Boxes(), Shown(ThreeUsers()[1]));
  EXPECT_EQ(CurrentLook(), BrowsingLook());
  // A later Save of another row sends nothing of the cancelled edit.
  Navigate(0);
  Press(F::kEdit);
  Type(3, "Anka");
  Press(F::kSave);
  std::vector<User> expected = ThreeUsers();
  expected[0][3] = "Anka";
  EXPECT_EQ(FileUsers(), expected);
}

// The database refuses the row only when it is sent: Save has sent it and
// the window stays as it was, with the typed text, to try again.
TEST_F(Chapter35Failure, ARefusedBatchUpdateKeepsTheWindowEditingWithTheTextInPlace) {
  OpenWithUsers(ThreeUsers());
  RawConnection(File()).Exec("CREATE UNIQUE INDEX OneName ON tbl_Korisnici (Username);");
  Navigate(2);
  Press(F::kEdit);
  Type(1, "ana");  // the first row's name
  Type(3, "Bojana");
  const QStringList typed = Boxes();
  Press(F::kSave);
  ExpectError(ProviderFailure, "already used");
  EXPECT_EQ(Boxes(), typed);
  EXPECT_EQ(CurrentLook(), EditingLook());
  EXPECT_EQ(Window().CurrentEditMode(), F::kEditing);
  EXPECT_EQ(FileUsers(), ThreeUsers());

  Type(1, "bojana");
  Press(F::kSave);
  ExpectNoBoxes();
  std::vector<User> expected = ThreeUsers();
  expected[1][1] = "bojana";
  expected[1][3] = "Bojana";
  EXPECT_EQ(FileUsers(), expected);
  EXPECT_EQ(CurrentLook(), BrowsingLook(false));
}

TEST_F(Chapter35Failure, ANewRowWithoutTheRequiredNameIsRefusedAndKeptForCorrection) {
  OpenWithUsers(ThreeUsers());
  Press(F::kAdd);
  Type(3, "Dara");
  Press(F::kSave);
  ExpectError(ProviderFailure, "required");
  EXPECT_EQ(Boxes(), QStringList({"", "", "", "Dara", "", "", ""}));
  EXPECT_EQ(CurrentLook(), EditingLook());
  EXPECT_EQ(Window().CurrentEditMode(), F::kAdding);
  EXPECT_EQ(FileUsers(), ThreeUsers());

  // A box refused next lists the provider errors the connection still holds.
  Type(5, "31.02.");
  Press(F::kSave);
  ExpectError(MultipleStepErrors, "required");

  Type(1, "dara");
  Type(5, "");
  Press(F::kSave);
  ExpectNoBoxes();
  EXPECT_EQ(C().view.txtField(0).Text(), "21");
  EXPECT_EQ(FileUsers().size(), 4u);
  EXPECT_EQ(FileUsers().back(), (User{"21", "dara", std::nullopt, "Dara", std::nullopt, std::nullopt, std::nullopt}));
}

// Bookmarks belong to the rows read: after Refresh, the row kept by Add is
// no longer one the recordset holds, so Cancel goes to the first row.
TEST_F(Chapter35Failure, CancelThatCannotGoBackToTheKeptRowGoesToTheFirstRow) {
  OpenWithUsers(ThreeUsers());
  Navigate(2);
  Press(F::kAdd);
  Press(F::kCancel);
  Press(F::kRefresh);
  Press(F::kEdit);
  Press(F::kCancel);
  ExpectNoBoxes();
  EXPECT_EQ(Boxes(), Shown(ThreeUsers()[0]));
  EXPECT_EQ(CurrentLook(), BrowsingLook());
  EXPECT_EQ(Window().CurrentEditMode(), F::kBrowsing);
}

TEST_F(Chapter35Failure, RefreshWithTheTableGoneKeepsTheDisplay) {
  OpenWithUsers(ThreeUsers());
  Navigate(2);
  RawConnection(File()).Exec("ALTER TABLE tbl_Korisnici RENAME TO tbl_Stari;");
  Press(F::kRefresh);
  ExpectError(data::ErrorNumber::TableNotFound, "tbl_Korisnici");
  EXPECT_EQ(Boxes(), Shown(ThreeUsers()[1]));
  EXPECT_EQ(Status(), "Record: 2/3");
}

}  // namespace
}  // namespace chapter35test
