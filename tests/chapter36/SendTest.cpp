// "Vrati podatke u bazu": a new connection, the current row's boxes, and
// every pending change in one batch. What the file refuses stays pending.
#include "data/values/TextForm.h"
#include "tests/chapter36/Chapter36Fixture.h"

namespace chapter36test {
namespace {

using Chapter36Send = Chapter36;

// The provider errors' box: the application's title, no icon, one entry
// (two lines and a blank one) per refused row.
void ExpectProviderErrors(const testsupport::Box& box, int entries) {
  EXPECT_EQ(box.caption, "Tralmona");
  EXPECT_EQ(box.style, 0);
  EXPECT_EQ(box.text.count("\r\n\r\n"), entries) << box.text.toStdString();
}

TEST_F(Chapter36Send, EditsOnSeveralRowsGoInOnePress) {
  CreateUsersFile(file, ThreeUsers());
  OpenWindow();
  Type(3, "Anja");
  Press(Next);
  Type(1, "bojan2");
  Type(5, "1985-12-02");
  Press(Next);
  Type(6, "033-999");  // the current row's boxes go with the batch
  Send();
  EXPECT_FALSE(recorder().HasUntakenBoxes());
  auto expected = ThreeUsers();
  expected[0].Ime = "Anja";
  expected[1].Username = "bojan2";
  expected[1].DatumRodjenja = "1985-12-02";
  expected[2].Telefon = "033-999";
  EXPECT_EQ(ReadUsers(file), expected);
  EXPECT_EQ(StoredValue(file, 2, "DatumRodjenja"), "text 1985-12-02");
  EXPECT_EQ(Status(), "Record: 3/3");
  EXPECT_EQ(OpenHandlesTo(file), 1);  // the connection of the send stays open
  CloseWindow();
  EXPECT_EQ(OpenHandlesTo(file), 0);
}

// The first send's connection keeps the file it opened; moving that file
// aside and putting a copy in its place shows that the second press opens
// the file anew.
TEST_F(Chapter36Send, EachPressOpensAConnectionOfItsOwn) {
  CreateUsersFile(file, ThreeUsers());
  OpenWindow();
  Type(3, "Anja");
  Send();
  EXPECT_FALSE(recorder().HasUntakenBoxes());
  EXPECT_EQ(ReadUsers(file)[0].Ime, "Anja");

  const auto aside = dir / "aside.mdb";
  std::filesystem::rename(file, aside);
  std::filesystem::copy_file(aside, file);
  Press(Next);  // now writes into the attached recordset
  Type(4, "Bojovic");
  Send();
  EXPECT_FALSE(recorder().HasUntakenBoxes());
  EXPECT_EQ(ReadUsers(file)[1].Prezime, "Bojovic");
  EXPECT_EQ(ReadUsers(aside)[1].Prezime, "Bojic");
  EXPECT_EQ(OpenHandlesTo(file), 1);
  EXPECT_EQ(OpenHandlesTo(aside), 0);  // the earlier connection went with its last reference
  CloseWindow();
}

TEST_F(Chapter36Send, ASendThatCannotOpenTheFileKeepsEveryChangeForTheNextPress) {
  CreateUsersFile(file, ThreeUsers());
  OpenWindow();
  Type(3, "Anja");
  Press(Next);
  Type(3, "Bojana");
  const auto aside = dir / "aside.mdb";
  std::filesystem::rename(file, aside);
  Send();
  const auto boxes = recorder().TakeBoxes();
  ASSERT_GE(boxes.size(), 1u);
  ExpectErrorBox(boxes[0]);
  EXPECT_FALSE(std::filesystem::exists(file));

  std::filesystem::rename(aside, file);
  Send();
  EXPECT_FALSE(recorder().HasUntakenBoxes());
  EXPECT_EQ(ReadUsers(file)[0].Ime, "Anja");
  EXPECT_EQ(ReadUsers(file)[1].Ime, "Bojana");
  CloseWindow();
}

// Another writer changes rows 1 and 2 after the window read them, and row
// 3's new Username is one the file refuses. Row 1 (where the writer changed
// a column the learner did not) applies; the refused rows stay pending, and
// nothing of the other writer's is overwritten.
TEST_F(Chapter36Send, APartlyRefusedSendCommitsWhatAppliesAndKeepsTheRest) {
  CreateUsersFile(file, ThreeUsers());
  RawConnection other(file);
  ASSERT_EQ(other.Exec("CREATE UNIQUE INDEX UsernameOnce ON tbl_Korisnici (Username)"), 0);
  OpenWindow();
  Type(3, "Anja");
  Press(Next);
  Type(3, "Bojana");
  Press(Next);
  Type(1, "ana");
  ASSERT_EQ(other.Exec("UPDATE tbl_Korisnici SET Ime = 'Other' WHERE UserID = 2"), 0);
  // A column the learner left as shown: the learner's row still applies.
  ASSERT_EQ(other.Exec("UPDATE tbl_Korisnici SET Telefon = '011-999' WHERE UserID = 1"), 0);

  Send();
  auto boxes = recorder().TakeBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  ExpectErrorBox(boxes[0]);
  ExpectProviderErrors(boxes[1], 2);
  auto expected = ThreeUsers();
  expected[0].Ime = "Anja";
  expected[0].Telefon = "011-999";
  expected[1].Ime = "Other";
  EXPECT_EQ(ReadUsers(file), expected);

  Send();  // the refused rows are tried again, and refused again
  boxes = recorder().TakeBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  ExpectErrorBox(boxes[0]);
  ExpectProviderErrors(boxes[1], 2);
  EXPECT_EQ(ReadUsers(file), expected);

  // Once the file takes them, a later press sends what the learner typed.
  ASSERT_EQ(other.Exec("UPDATE tbl_Korisnici SET Ime = 'Bojan' WHERE UserID = 2"), 0);
  Type(1, "ceca2");
  Send();
  EXPECT_FALSE(recorder().HasUntakenBoxes());
  expected[1].Ime = "Bojana";
  expected[2].Username = "ceca2";
  EXPECT_EQ(ReadUsers(file), expected);
  CloseWindow();
}

// The date box is set after the connection was opened and before the batch:
// a refusal there sends nothing, and the next press sends it all.
TEST_F(Chapter36Send, AnEmptyDateBoxStopsTheSendBeforeAnythingIsSent) {
  CreateUsersFile(file, ThreeUsers());
  OpenWindow();
  Type(3, "Anja");
  Press(Next);
  Type(5, "");
  Send();
  const auto boxes = recorder().TakeBoxes();
  ASSERT_GE(boxes.size(), 1u);
  ExpectErrorBox(boxes[0]);
  EXPECT_EQ(ReadUsers(file), ThreeUsers());

  Type(5, "1986-01-01");
  Send();
  EXPECT_FALSE(recorder().HasUntakenBoxes());
  auto expected = ThreeUsers();
  expected[0].Ime = "Anja";
  expected[1].DatumRodjenja = "1986-01-01";
  EXPECT_EQ(ReadUsers(file), expected);
  CloseWindow();
}

struct DateFormCase {
  const char* name;
  data::TextForm form;
  QString shown;      // how 1990-05-17 is shown
  QString typed;      // a new date for row 2, as the learner writes it
};

void PrintTo(const DateFormCase& c, std::ostream* os) { *os << c.name; }

data::TextForm DayMonthYearWithDots() {
  data::TextForm form = data::TextForm::C();
  form.dateOrder = data::TextForm::DateOrder::DayMonthYear;
  form.dateSeparator = '.';
  form.decimalSeparator = ',';
  return form;
}

class Chapter36DateRoundTrip : public Chapter36, public ::testing::WithParamInterface<DateFormCase> {};

// Rows whose boxes were left as shown go back exactly as the file held them.
TEST_P(Chapter36DateRoundTrip, RowsLeftAsShownAreStoredUnchanged) {
  data::SetCurrentTextForm(GetParam().form);
  CreateUsersFile(file, ThreeUsers());
  OpenWindow();
  EXPECT_EQ(Box(5).Text(), GetParam().shown);
  Press(Next);
  Type(5, GetParam().typed);
  Press(Next);
  Press(First);
  Send();
  EXPECT_FALSE(recorder().HasUntakenBoxes());
  auto expected = ThreeUsers();
  expected[1].DatumRodjenja = "2003-02-01";
  EXPECT_EQ(ReadUsers(file), expected);
  for (long long id : {1, 2, 3}) EXPECT_TRUE(StoredValue(file, id, "DatumRodjenja").starts_with("text ")) << id;
  EXPECT_EQ(Box(5).Text(), GetParam().shown);
  CloseWindow();
}

INSTANTIATE_TEST_SUITE_P(TextForms, Chapter36DateRoundTrip,
                         ::testing::Values(DateFormCase{"C", data::TextForm::C(), "1990-05-17", "2003-02-01"},
                                           DateFormCase{"DayMonthYear", DayMonthYearWithDots(), "17.05.1990",
                                                        "01.02.2003"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace chapter36test
