// The About dialog as the learner sees it: its texts, its keys, the banner
// that opens the publisher's address, and the pointer over the banner.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>

#include "about/PublisherSettings.h"
#include "about/frmAbout.h"
#include "tests/about/Keyboard.h"
#include "tests/about/RecordingShell.h"
#include "tests/support/Recorder.h"
#include "ui/Twips.h"

namespace {

using abouttest::RecordingShell;
using testsupport::CurrentRecorder;

// The controls are asked for through this one instance after Show(), in every pass of a loop
// again, since the loops unload the dialog in between.
about::frmAbout& Dialog() { return about::frmAbout::Instance(); }

// The shell is a member, so it is installed before a test's body runs and is still there when
// TearDown unloads the dialog. Its lists start empty for each test but not for each pass of a loop
// inside one.
class AboutDialog : public ::testing::Test {
 protected:
  void TearDown() override { Dialog().Unload(); }
  RecordingShell shell;
};

// If an opening built on the texts left by the one before, the second pass would show it, for
// instance by a prefix such as "Version " standing there twice.
TEST_F(AboutDialog, ShowsTitleVersionDescriptionAndNotice) {
  // Twice: every opening builds the texts afresh from the design texts.
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    Dialog().Show();
    auto& c = Dialog().Ctl();
    EXPECT_EQ(c.lblVersion->Caption(), "Version 0.0.1");
    EXPECT_EQ(c.lblTitle->Caption(), "Application Title: Tralmona");
    EXPECT_EQ(c.lblDescription->Caption(), "App Description: ADO Sample application");
    EXPECT_EQ(c.lblDisclaimer->Caption(),
              "Written by the Tralmona authors.\r\n\r\n"
              "Tralmona is free software under the MIT licence and comes with no warranty.");
    EXPECT_EQ(c.imgLogo->toolTip(), "Click to visit https://www.example.com/tralmona");
    // The banner is a picture without a caption, so a screen reader is given the text of the tool
    // tip.
    EXPECT_EQ(c.imgLogo->accessibleName(), c.imgLogo->toolTip());
    EXPECT_EQ(c.cmdOK->accessibleName(), "OK");
    // The "&" marks S as the access key in the button's text; it must not get into the name that
    // is read aloud.
    EXPECT_EQ(c.cmdSysInfo->text(), "&System Info...");
    EXPECT_EQ(c.cmdSysInfo->accessibleName(), "System Info...");
    EXPECT_TRUE(Dialog().Window()->windowTitle().isEmpty());
    EXPECT_FALSE(c.imgCursor->isVisible());
    Dialog().Unload();
  }
}

TEST_F(AboutDialog, IsACaptionlessFixedDialogOutsideTheTaskBar) {
  Dialog().Show();
  const Qt::WindowFlags flags = Dialog().Window()->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowTitleHint);
  EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  // The window type is a value of several bits, and Qt::Tool contains the bits of Qt::Dialog. It
  // therefore has to be masked out and compared as a whole; testing with & alone would accept a
  // plain dialog as well.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);  // a tool window has no task-bar entry
  const QWidget* window = Dialog().Window();
  // Equal smallest and largest sizes are what keeps the user from resizing the window.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  // The design size is in twips, 1440 to the inch. At 96 dots per inch that is 15 to the pixel,
  // which gives 382 by 237 pixels.
  EXPECT_EQ(window->size(), QSize(ui::TwipsToPixels(5730), ui::TwipsToPixels(3555)));
  // Centred, give or take the frame the window system may add.
  const QRect screen = window->screen()->availableGeometry();
  EXPECT_LE(std::abs(window->geometry().center().x() - screen.center().x()), 4);
  EXPECT_LE(std::abs(window->geometry().center().y() - screen.center().y()), 4);
}

// Show() with ShowMode::Modal does not return until the dialog is closed, so the key or click has
// to come from the WhenModal callback, which is set beforehand and runs while the dialog is up.
TEST_F(AboutDialog, EnterEscAndOkCloseIt) {
  struct Case {
    const char* name;
    Qt::Key key;  // Qt::Key_unknown: click OK
    bool focusOnSysInfo;
  };
  const Case cases[] = {
      {"Enter", Qt::Key_Return, false},
      {"Enter of the keypad", Qt::Key_Enter, false},
      {"Esc", Qt::Key_Escape, false},
      {"Esc with the focus on System Info", Qt::Key_Escape, true},
      {"a click on OK", Qt::Key_unknown, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stays false if the callback never runs, so that case fails as well.
    bool closed = false;
    CurrentRecorder().WhenModal([&](ui::Form& form) {
      // With the focus on System Info, Esc must still close the dialog and not press the focused
      // button; the check that nothing was started covers that.
      if (c.focusOnSysInfo) Dialog().Ctl().cmdSysInfo->setFocus();
      if (c.key == Qt::Key_unknown) {
        QTest::mouseClick(Dialog().Ctl().cmdOK, Qt::LeftButton);
      } else {
        abouttest::PressKey(form.Window(), c.key);
      }
      // Read inside the callback, straight after the key, to show that the key itself closed the
      // dialog.
      closed = !form.IsLoaded();
    });
    Dialog().Show(ui::ShowMode::Modal);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(shell.started.empty());
  }
  EXPECT_TRUE(CurrentRecorder().TakeBoxes().empty());
}

TEST_F(AboutDialog, AltSPressesSystemInfo) {
  Dialog().Show();
  auto* sysInfo = Dialog().Ctl().cmdSysInfo;
  // The spy listens to pressed and not to clicked, because clicked comes with the later release.
  // The test does not wait for that, so it makes no claim about a started program.
  QSignalSpy pressed(sysInfo, &QAbstractButton::pressed);
  abouttest::PressKey(Dialog().Window(), Qt::Key_S, Qt::AltModifier);
  // An access key pushes the button down at once and lets it up a moment later.
  EXPECT_EQ(pressed.count(), 1);
  EXPECT_TRUE(sysInfo->isDown());
}

// The second pass has the shell refuse the address. The dialog must behave just as in the first:
// still open, focus still on OK, no program started.
TEST_F(AboutDialog, ClickingTheBannerHandsTheAddressToTheShellAndReportsNothing) {
  for (const bool shellOpensIt : {true, false}) {
    SCOPED_TRACE(shellOpensIt);
    // The same shell serves both passes; without this the second would find the address of the
    // first in the list too.
    shell.opened.clear();
    shell.openSucceeds = shellOpensIt;
    Dialog().Show();
    QTest::mouseClick(Dialog().Ctl().imgLogo, Qt::LeftButton);
    // Comparing the whole list also proves that one click opens the address once.
    EXPECT_EQ(shell.opened, std::vector<std::string>{"https://www.example.com/tralmona"});
    EXPECT_EQ(Dialog().Window()->focusWidget(), Dialog().Ctl().cmdOK);  // a click leaves the focus where it was
    EXPECT_TRUE(shell.started.empty());
    EXPECT_TRUE(Dialog().IsVisible());
    Dialog().Unload();
  }
}

// The banner is reached with Tab (Shift+Tab from OK) and opens the address
// with Enter or Space as a click does, once, leaving the dialog open: Enter
// is the banner's own then, not the OK button's.
TEST_F(AboutDialog, TheBannerTakesTheFocusAndEnterOrSpaceOpensTheAddress) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  // Enter of the keypad is a key code of its own and comes with the keypad modifier, so it needs
  // its own case beside the main Enter.
  const Case cases[] = {{"Enter", Qt::Key_Return, Qt::NoModifier},
                        {"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier},
                        {"Space", Qt::Key_Space, Qt::NoModifier}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shell.opened.clear();
    Dialog().Show();
    QWidget* window = Dialog().Window();
    abouttest::PressKey(window, Qt::Key_Tab, Qt::ShiftModifier);  // from OK, where the dialog opens
    // Ends the test if the banner lacks the focus: Enter would then go to the OK button and close
    // the dialog, and the checks below would mislead.
    ASSERT_EQ(QApplication::focusWidget(), Dialog().Ctl().imgLogo);
    abouttest::PressKey(window, c.key, c.modifiers);
    EXPECT_EQ(shell.opened, std::vector<std::string>{"https://www.example.com/tralmona"});
    EXPECT_TRUE(Dialog().IsVisible());
    // Tab leads back to OK, which shows that opening the address moved neither the focus nor the
    // order of the controls.
    abouttest::PressKey(window, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Dialog().Ctl().cmdOK);
    Dialog().Unload();
  }
  EXPECT_TRUE(CurrentRecorder().TakeBoxes().empty());
}

// A click counts when the left button goes down and up over the banner. The press here is let go
// at (-5, -5), counted from the banner's top left corner and so outside it, which must cancel the
// click.
TEST_F(AboutDialog, ARightClickOrAPressDraggedOffTheBannerOpensNothing) {
  Dialog().Show();
  auto* banner = Dialog().Ctl().imgLogo;
  QTest::mouseClick(banner, Qt::RightButton);
  QTest::mousePress(banner, Qt::LeftButton);
  QTest::mouseRelease(banner, Qt::LeftButton, {}, QPoint(-5, -5));
  EXPECT_TRUE(shell.opened.empty());
}

// Sends the move a mouse makes over `widget` at `at`, as the window system does.
void MoveMouse(QWidget* widget, QPoint at) {
  // No button is held in this move, and Qt discards such moves for a widget that does not track
  // the mouse. sendEvent returns once the move has been handled, so the pointer can be checked on
  // the next line.
  QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

// The steps build on each other and must keep their order. The pointer goes from default to the
// hand over the banner, is still the hand over the notice, and turns back with a move on the
// surface itself, whether at the sunken line or on a bare spot.
TEST_F(AboutDialog, TheHandOverTheBannerAndTheDefaultPointerBackOnTheSurface) {
  Dialog().Show();
  auto& c = Dialog().Ctl();
  QWidget* surface = Dialog().Client();
  const QPoint bareSurface(ui::TwipsToPixels(150), ui::TwipsToPixels(3450));
  // The spot must have no control on it; otherwise a move there would in real use reach that
  // control and not the surface.
  ASSERT_EQ(surface->childAt(bareSurface), nullptr);
  struct Step {
    const char* where;
    QWidget* widget;
    QPoint at;
    int expected;
  };
  const Step steps[] = {
      {"on the surface at first", surface, bareSurface, about::frmAbout::vbDefault},
      {"over the banner", c.imgLogo, QPoint(10, 10), about::frmAbout::vbCustom},
      {"over the banner again", c.imgLogo, QPoint(200, 20), about::frmAbout::vbCustom},
      {"over the notice", c.lblDisclaimer, QPoint(5, 5), about::frmAbout::vbCustom},
      {"on the sunken line", surface, c.Line1(0).geometry().center(), about::frmAbout::vbDefault},
      {"back over the banner", c.imgLogo, QPoint(30, 30), about::frmAbout::vbCustom},
      {"on the bare surface", surface, bareSurface, about::frmAbout::vbDefault},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.where);
    MoveMouse(step.widget, step.at);
    EXPECT_EQ(Dialog().MousePointer(), step.expected);
    // Asked of the widget under the mouse, since a widget without a cursor of its own shows its
    // parent's. This checks what the user sees, beside the number MousePointer() reports.
    const QCursor pointer = step.widget->cursor();
    if (step.expected == about::frmAbout::vbCustom) {
      EXPECT_EQ(pointer.shape(), Qt::BitmapCursor);
      EXPECT_EQ(pointer.hotSpot(), QPoint(6, 0));
      EXPECT_EQ(pointer.pixmap().size(), QSize(32, 32));
    } else {
      EXPECT_EQ(pointer.shape(), Qt::ArrowCursor);
    }
  }
}

TEST_F(AboutDialog, EveryTextIsWholeAndAPictureCanBeTaken) {
  Dialog().Show();
  auto& c = Dialog().Ctl();
  for (const ui::Label* label : {c.lblTitle, c.lblVersion, c.lblDescription, c.lblDisclaimer}) {
    SCOPED_TRACE(label->text().toStdString());
    // The text is wrapped at the label's own width, so a text that is too long shows up as a
    // greater height than the label has.
    const QRect needed = label->fontMetrics().boundingRect(label->contentsRect(),
                                                           Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                                           label->text());
    EXPECT_LE(needed.height(), label->height());
    EXPECT_LE(needed.width(), label->width());
  }
  for (const ui::CommandButton* button : {c.cmdOK, c.cmdSysInfo}) {
    SCOPED_TRACE(button->text().toStdString());
    // TextShowMnemonic keeps the "&" of "&System Info..." from being measured as a character. The
    // comparison below then leaves 8 pixels across and 4 down for what the button draws around its
    // text.
    const QSize needed = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    EXPECT_LE(needed.width(), button->width() - 8);
    EXPECT_LE(needed.height(), button->height() - 4);
  }
  EXPECT_FALSE(c.imgLogo->Picture().isNull());
  EXPECT_EQ(c.picIcon->size(), QSize(32, 32));
  // A picture is written when this variable names a folder; a normal run leaves no file behind.
  if (const char* dir = std::getenv("TRALMONA_SCREENSHOTS"))
    Dialog().Window()->grab().save(QDir(dir).filePath("about.png"));
}

}  // namespace
