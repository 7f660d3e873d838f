/*
 * Drives the chapter's window with real mouse and key events and reads back what a user would see.
 * OpenWithUsers writes a fixture file and OpenOn points the global connection string at it before
 * showing the window; Press, Navigate and Type then act on the single window instance. Boxes,
 * Status and CurrentLook turn its state into plain values to compare with Shown and the expected
 * looks. Message boxes collect in a shared recorder until ExpectError or ExpectNoBoxes takes them,
 * so each check covers what appeared since the previous one.
 */
#include "tests/chapter35/Chapter35Test.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <ostream>

#include "common/DataSource.h"
#include "tests/support/Recorder.h"

namespace chapter35test {

// Returned by reference to one shared list, so a test copies it before changing a row. The gaps in
// the UserIDs keep a number from passing for a row position, and two rows each hold one null.
const std::vector<User>& ThreeUsers() {
  static const std::vector<User> users = {
      User{"3", "ana", "tajna1", "Ana", "Anić", "1990-05-01", "011 111"},
      User{"7", "bojan", "tajna2", "Bojan", "Bojić", "1985-12-24", std::nullopt},
      User{"12", "ceca", "tajna3", "Cveta", "Cvetić", std::nullopt, "013 333"},
  };
  return users;
}

QStringList Shown(const User& user) {
  QStringList texts;
  // A null cell becomes an empty text, so boxes alone cannot tell null from empty; FileUsers can.
  for (const auto& cell : user) texts << (cell ? QString::fromStdString(*cell) : QString());
  return texts;
}

void PrintTo(const Look& look, std::ostream* os) {
  *os << "{shown " << look.actionsShown << ", seen " << look.actionsSeen << ", navigation " << look.navigation
      << ", locked " << look.boxesLocked << ", UserID box " << (look.userIdBoxEnabled ? "enabled" : "disabled")
      << "}";
}

// Characters follow the button index: 2 and 4, Save and Cancel, are shown but not seen because
// other buttons cover them.
Look DesignedLook() { return Look{"111111", "110101", "1111", "1111111", false}; }

Look BrowsingLook(bool locked) {
  return Look{"110101", "110101", "1111", locked ? "1111111" : "0000000", false};
}

Look EditingLook(bool locked) { return Look{"001010", "001010", "0000", locked ? "1111111" : "0000000", false}; }

void Chapter35Test::TearDown() {
  // A test may already have closed the window, so it is unloaded only if still loaded, and before
  // its instance is dropped.
  if (Window().IsLoaded()) Window().Unload();
  chapters::frmChapter35::DiscardInstance();
}

void Chapter35Test::OpenWithUsers(const std::vector<User>& users, int lastNumberUsed) {
  const auto file = dir_ / "db1.mdb";
  CreateUsersFileWithIds(file, users, lastNumberUsed);
  OpenOn(file);
}

void Chapter35Test::OpenOn(const std::filesystem::path& file) {
  // Kept so that FileUsers reads the same file the window works on.
  file_ = file;
  common::g_sConnString = common::ConnectionStringFor(file.string());
  Window().SetCaption("3.5. Izmena podataka (UPDATE, DELETE, INSERT)");
  Window().Show();
}

void Chapter35Test::Close() { Window().Window()->close(); }

void Chapter35Test::ClickOnTop(QWidget& target) {
  QWidget* client = Window().Client();
  const QPoint centre = target.geometry().center();
  // childAt returns the topmost visible child, so a covered or hidden button fails here. The
  // assertion leaves only this helper; the calling test goes on without the click.
  ASSERT_EQ(client->childAt(centre), &target) << "the button is hidden or covered where the mouse points";
  QTest::mouseClick(&target, Qt::LeftButton, {}, target.rect().center());
}

void Chapter35Test::Press(Action action) {
  ClickOnTop(C().cmdAction(action));
}

void Chapter35Test::Navigate(int index) { ClickOnTop(C().view.cmdNavigation(index)); }

void Chapter35Test::Type(int row, const QString& text) {
  ui::TextBox& box = C().view.txtField(row);
  box.selectAll();
  // With an empty text the loop below sends nothing, so Type(2, "") just clears the box. A
  // disabled box ignores the keys and keeps its text.
  QTest::keyClick(&box, Qt::Key_Delete);
  // Key by key, as a keyboard layout delivers letters such as "Đ" that have no key of their own.
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    // sendEvent delivers at once and takes no ownership, so the events can live on the stack.
    QApplication::sendEvent(&box, &press);
    QApplication::sendEvent(&box, &release);
  }
}

void Chapter35Test::PressKey(QWidget& widget, int key) { QTest::keyClick(&widget, static_cast<Qt::Key>(key)); }

QStringList Chapter35Test::Boxes() const {
  QStringList texts;
  for (const auto& [row, box] : C().view.txtField) texts << box->Text();
  return texts;
}

QString Chapter35Test::Status() const { return C().view.lblStatus->Caption(); }

Look Chapter35Test::CurrentLook() const {
  Look look;
  QWidget* client = Window().Client();
  for (const auto& [index, button] : C().cmdAction) {
    const bool shown = !button->isHidden();
    look.actionsShown += shown ? '1' : '0';
    // The conditional applies to the whole "shown and on top" test: a covered button adds '1' to
    // actionsShown and '0' here.
    look.actionsSeen += shown && client->childAt(button->geometry().center()) == button ? '1' : '0';
  }
  for (const auto& [index, button] : C().view.cmdNavigation) look.navigation += button->isEnabled() ? '1' : '0';
  for (const auto& [row, box] : C().view.txtField) look.boxesLocked += box->Locked() ? '1' : '0';
  look.userIdBoxEnabled = C().view.txtField(0).isEnabled();
  return look;
}

void Chapter35Test::ExpectError(std::int32_t number, const std::optional<QString>& providerSays) {
  const std::vector<testsupport::Box> boxes = testsupport::CurrentRecorder().TakeBoxes();
  // Must stop on a wrong count, since boxes[0] and boxes[1] are read below. Without providerSays a
  // second box is a failure too.
  ASSERT_EQ(boxes.size(), providerSays ? 2u : 1u) << (boxes.empty() ? "" : boxes.front().text.toStdString());
  EXPECT_EQ(boxes[0].caption, "GRESKA");
  EXPECT_EQ(boxes[0].style, 16);
  EXPECT_TRUE(boxes[0].text.startsWith("BROJ: " + QString::number(number) + "\r\nOPIS: ")) << boxes[0].text.toStdString();
  if (!providerSays) return;
  EXPECT_EQ(boxes[1].caption, "Tralmona");
  EXPECT_EQ(boxes[1].style, 0);
  EXPECT_TRUE(boxes[1].text.contains(*providerSays)) << boxes[1].text.toStdString();
}

int Chapter35Test::TakeBeeps() { return testsupport::CurrentRecorder().TakeBeeps(); }

void Chapter35Test::ExpectNoBoxes() {
  for (const testsupport::Box& box : testsupport::CurrentRecorder().TakeBoxes())
    ADD_FAILURE() << "unexpected box [" << box.caption.toStdString() << "] " << box.text.toStdString();
}

}  // namespace chapter35test
