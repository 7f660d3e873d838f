#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "chapters/frmChapter35.h"
#include "tests/support/OpenHandles.h"
#include "tests/support/RawConnection.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UsersFile.h"

namespace chapter35test {

using Action = chapters::frmChapter35::Action;
using User = testsupport::StoredUser;
using testsupport::CreateUsersFileWithIds;
using testsupport::OpenHandlesTo;
using testsupport::RawConnection;

// Three users as the fixture file holds them, numbered as if a fourth one
// (UserID 20) had been added and deleted, so a new row gets 21.
const std::vector<User>& ThreeUsers();
constexpr int kLastNumberUsed = 20;

// The texts the seven boxes show for a row of the file.
QStringList Shown(const User& user);

// What the learner sees of the window's state, one character per element.
struct Look {
  std::string actionsShown;  // 1: the action button is not hidden (it may be covered)
  std::string actionsSeen;   // 1: shown and on top, so the mouse reaches it
  std::string navigation;    // 1: the navigation button is enabled
  std::string boxesLocked;   // 1: the box is locked
  bool userIdBoxEnabled = false;
  bool operator==(const Look&) const = default;
};
void PrintTo(const Look& look, std::ostream* os);

// The designed look, before any pattern: Save and Cancel covered.
Look DesignedLook();
// Browsing after a Save or Cancel: Save and Cancel hidden. `locked` for the
// boxes, which Save leaves unlocked.
Look BrowsingLook(bool locked = true);
// Editing or adding.
Look EditingLook(bool locked = false);

// Drives the window as a learner does: shows it over a fixture file of its
// own, clicks what is on top where the mouse points, types into the boxes.
// Each test ends by dropping the window object: the bookmark Add keeps lives
// as long as that object, and must not reach the next test.
class Chapter35Test : public ::testing::Test {
 public:
  void TearDown() override;

  static chapters::frmChapter35& Window() { return chapters::frmChapter35::Instance(); }
  static chapters::frmChapter35Controls& C() { return Window().Ctl(); }

  // A fresh file with these users, and the window opened on it.
  void OpenWithUsers(const std::vector<User>& users, int lastNumberUsed = kLastNumberUsed);
  void OpenOn(const std::filesystem::path& file);
  void Close();  // through the window's close box

  void Press(Action action);         // a mouse click on the action button
  void Navigate(int index);          // a mouse click on a navigation button
  void Type(int row, const QString& text);  // replaces what the box holds
  void PressKey(QWidget& widget, int key);

  QStringList Boxes() const;
  QString Status() const;
  Look CurrentLook() const;

  std::vector<User> FileUsers() const { return testsupport::ReadStoredUsers(file_); }
  const std::filesystem::path& File() const { return file_; }

  // Takes exactly the standard error box with this number and then, when
  // `providerSays` is given, the list of provider errors holding that text.
  void ExpectError(std::int32_t number, const std::optional<QString>& providerSays = std::nullopt);
  void ExpectNoBoxes();
  int TakeBeeps();

  testsupport::TempFolder dir_;
  std::filesystem::path file_;

 private:
  void ClickOnTop(QWidget& target);
};

}  // namespace chapter35test
