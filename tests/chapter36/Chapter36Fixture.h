#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <vector>

#include "chapters/frmChapter36.h"
#include "common/DataSource.h"
#include "tests/support/OpenHandles.h"
#include "tests/support/RawConnection.h"
#include "tests/support/Recorder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UsersFile.h"

namespace chapter36test {

using User = testsupport::UserRow;
using testsupport::CreateUsersFile;
using testsupport::FileBytes;
using testsupport::OpenHandlesTo;
using testsupport::RawConnection;
using testsupport::ReadUserIds;
using testsupport::ReadUsers;
using testsupport::StoredValue;

inline const QString kTitle = "3.6. Slanje podataka nazad u bazu";

// Three users with every column filled in.
inline std::vector<User> ThreeUsers() {
  return {
      {"ana", "pw1", "Ana", "Anic", "1990-05-17", "011-111"},
      {"bojan", "pw2", "Bojan", "Bojic", "1985-12-01", "022-222"},
      {"ceca", "pw3", "Ceca", "Cecic", "2001-02-28", "033-333"},
  };
}

inline QStringList BoxTexts(const User& u, long long userId, const QString& date) {
  auto text = [](const std::optional<std::string>& v) { return QString::fromStdString(v.value_or("")); };
  return {QString::number(userId), text(u.Username), text(u.Password), text(u.Ime),
          text(u.Prezime), date, text(u.Telefon)};
}

// The window pointed at a database file of the test's own folder, driven
// through its controls as a learner drives it.
class Chapter36 : public ::testing::Test {
 protected:
  enum Navigation { First = 0, Previous = 1, Next = 2, Last = 3 };

  void SetUp() override { common::g_sConnString = common::ConnectionStringFor(file.string()); }
  void TearDown() override {
    if (form().IsLoaded()) form().Unload();
  }

  static chapters::frmChapter36& form() { return chapters::frmChapter36::Instance(); }
  static testsupport::Recorder& recorder() { return testsupport::CurrentRecorder(); }

  // As the main window opens it: the caption first (which loads it), then shown.
  void OpenWindow() {
    form().SetCaption(kTitle);
    form().Show();
  }
  // The close box.
  void CloseWindow() { form().Window()->close(); }

  ui::TextBox& Box(int i) { return form().Ctl().view.txtField(i); }
  void Type(int i, const QString& text) { Box(i).setText(text); }
  void Press(Navigation button) { form().Ctl().view.cmdNavigation(button).click(); }
  void Send() { form().Ctl().cmdUpdate->click(); }
  bool SendEnabled() { return form().Ctl().cmdUpdate->isEnabled(); }
  QString Status() { return form().Ctl().view.lblStatus->Caption(); }

  QStringList Shown() {
    QStringList texts;
    for (int i = 0; i < 7; ++i) texts << Box(i).Text();
    return texts;
  }

  // Takes the boxes shown so far and expects the standard error box alone.
  void ExpectOneErrorBox() {
    const auto boxes = recorder().TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    ExpectErrorBox(boxes[0]);
  }
  static void ExpectErrorBox(const testsupport::Box& box) {
    EXPECT_EQ(box.caption, "GRESKA");
    EXPECT_EQ(box.style, 16);
    EXPECT_TRUE(box.text.startsWith("BROJ: ")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("\r\nOPIS: ")) << box.text.toStdString();
  }

  testsupport::TempFolder dir;
  std::filesystem::path file = dir / "db1.mdb";
};

}  // namespace chapter36test
