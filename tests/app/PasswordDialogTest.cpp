// The dialog that asks for a server's password: masked, named, and giving
// back only what was typed when OK is pressed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "app/PasswordDialog.h"

namespace {

// Three texts that differ from each other, so that finding each of them in the label shows that
// none was left out.
const data::engine::PasswordQuestion kQuestion{"ucionica:5432", "skola", "ucenik"};

// Runs `act` on the dialog once it is shown.
std::optional<std::string> AskAndThen(const std::function<void(QDialog&)>& act) {
  // Set before the question is asked, because AskPassword returns only when the dialog is closed.
  // The timer fires inside the dialog's own event loop, and `act` has to press a button there to
  // let the call come back.
  QTimer::singleShot(0, [act] {
    // The first visible dialog is handed to `act` and the search ends there, so the failure below
    // is reached only when none is shown.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) return act(*dialog);
    ADD_FAILURE() << "no dialog shown";
  });
  return app::AskPassword(kQuestion);
}

TEST(PasswordDialog, MasksWhatIsTypedAndGivesItBackOnOk) {
  const auto typed = AskAndThen([](QDialog& dialog) {
    auto* box = dialog.findChild<QLineEdit*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    auto* label = dialog.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().contains("ucionica:5432") && label->text().contains("ucenik") &&
                label->text().contains("skola"));
    EXPECT_EQ(box->accessibleName(), label->text());
    EXPECT_EQ(dialog.windowTitle(), "Lozinka");
    EXPECT_TRUE(label->text().startsWith("Server baze podataka na ")) << label->text().toStdString();
    const auto* buttons = dialog.findChild<QDialogButtonBox*>();
    EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), "U redu");
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), "Otkaži");
    if (const char* keep = std::getenv("TRALMONA_KEEP_PICTURES")) dialog.grab().save(QString(keep) + "/password.png");
    box->setText("tajna");
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  EXPECT_EQ(typed, "tajna");
}

TEST(PasswordDialog, CancelGivesNothing) {
  const auto typed = AskAndThen([](QDialog& dialog) {
    // Text is typed before Cancel, so the missing answer shows that the text was dropped and not
    // that the box was empty.
    dialog.findChild<QLineEdit*>()->setText("tajna");
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
  });
  EXPECT_EQ(typed, std::nullopt);
}

}  // namespace
