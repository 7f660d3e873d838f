// The desktop's question box: "Da" and "Ne", with "Ne" the default and the
// escape, so that a Return or Escape pressed without reading answers No.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "tests/support/Recorder.h"
#include "ui/Interaction.h"

namespace {

// Asks with the desktop's own boxes, answering through `act` once shown.
int AskOnDesktop(const std::function<void(QMessageBox&)>& act) {
  ui::Interaction::Install(nullptr);
  QTimer::singleShot(0, [act] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return act(*box);
    ADD_FAILURE() << "no box shown";
  });
  const int answer = ui::MsgBox("Obrisati red?", ui::vbYesNo | ui::vbQuestion, "Drugi korisnik");
  ui::Interaction::Install(&testsupport::CurrentRecorder());
  return answer;
}

TEST(QuestionBox, AnswersDaOrNeAndNeUnlessDaIsChosen) {
  const struct {
    const char* name;
    std::function<void(QMessageBox&)> act;
    int answer;
  } cases[] = {
      {"Da clicked", [](QMessageBox& b) { b.button(QMessageBox::Yes)->click(); }, ui::vbYes},
      {"Ne clicked", [](QMessageBox& b) { b.button(QMessageBox::No)->click(); }, ui::vbNo},
      {"Return", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); }, ui::vbNo},
      {"Escape", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, ui::vbNo},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int answer = AskOnDesktop([&](QMessageBox& box) {
      EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "Da");
      EXPECT_EQ(box.button(QMessageBox::No)->text(), "Ne");
      EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::No));
      EXPECT_EQ(box.icon(), QMessageBox::Question);
      EXPECT_EQ(box.windowTitle(), "Drugi korisnik");
      c.act(box);
    });
    EXPECT_EQ(answer, c.answer);
  }
}

}  // namespace
