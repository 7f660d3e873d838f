// The form life cycle the chapter windows rely on: a form exists once, its
// controls are made afresh at every load, its other members survive.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <vector>

#include "tests/support/Recorder.h"
#include "ui/Form.h"
#include "ui/TextBox.h"
#include "ui/Twips.h"

namespace {

// Exercises a form through a probe that logs its load and unload handlers, then compares the log
// with the form's loaded, visible and control state. The controls are built on the form's client
// area at load, while the log and the opening count belong to the form object and outlast them.
// Each test ends with the form unloaded, by Unload or by closing its window.
struct ProbeControls {
  explicit ProbeControls(ui::Form& form) : txtName(new ui::TextBox(form.Client())) {
    ui::Place(txtName, 120, 120, 2000, 375);
  }
  ui::TextBox* txtName;
};

// A form that writes down what happened to it, and when.
class ProbeForm : public ui::FormOf<ProbeControls> {
 public:
  ProbeForm() : FormOf(Design()) {}
  std::vector<std::string> events;
  int m_iOpenings = 0;  // a member outside the controls
  bool refuseUnload = false;

 protected:
  void Form_Load() override {
    ++m_iOpenings;
    events.push_back("Load with caption '" + Caption().toStdString() + "'");
  }
  // The log entry is written even when the unload is refused; setting cancel to true keeps the
  // form open.
  void Form_Unload(bool& cancel) override {
    events.push_back("Unload");
    cancel = refuseUnload;
  }

 private:
  // Static because its result is passed to the base constructor, before the form object exists.
  static ui::FormDesign Design() {
    ui::FormDesign d;
    d.caption = "Designed";
    d.clientWidth = 3000;
    d.clientHeight = 1500;
    return d;
  }
};

TEST(Form, SettingTheCaptionLoadsTheFormAndRunsLoadFirst) {
  ProbeForm form;
  form.SetCaption("Chapter");
  EXPECT_TRUE(form.IsLoaded());
  ASSERT_EQ(form.events.size(), 1u);
  EXPECT_EQ(form.events[0], "Load with caption 'Designed'");
  EXPECT_EQ(form.Caption(), "Chapter");
  EXPECT_EQ(form.Window()->windowTitle(), "Chapter");
  form.Unload();
}

TEST(Form, MembersSurviveAnUnloadWhileControlsAreMadeAfresh) {
  ProbeForm form;
  // Ctl() loads the form on first use: with the explicit Load below, that makes the two openings
  // counted.
  form.Ctl().txtName->SetText("typed");
  form.Ctl().txtName->SetTag("kept?");
  ASSERT_TRUE(form.Unload());
  EXPECT_FALSE(form.IsLoaded());
  EXPECT_FALSE(form.HasControls());

  form.Load();
  EXPECT_EQ(form.m_iOpenings, 2);
  EXPECT_EQ(form.Ctl().txtName->Text(), "");
  EXPECT_EQ(form.Ctl().txtName->Tag(), "");
  form.Unload();
}

TEST(Form, TheCloseBoxUnloadsUnlessUnloadRefuses) {
  ProbeForm form;
  form.Show();
  form.refuseUnload = true;
  form.Window()->close();
  EXPECT_TRUE(form.IsVisible());

  form.refuseUnload = false;
  form.Window()->close();
  EXPECT_FALSE(form.IsLoaded());
  EXPECT_EQ(form.events.back(), "Unload");
}

TEST(Form, ModalShowWaitsUntilTheFormIsClosed) {
  ProbeForm form;
  bool visibleWhileWaiting = false;
  // Registered before the modal Show, which returns only once the form is closed; this callback
  // closes it during the wait.
  testsupport::CurrentRecorder().WhenModal([&](ui::Form& shown) {
    visibleWhileWaiting = shown.IsVisible();
    shown.Window()->close();
  });
  form.Show(ui::ShowMode::Modal);
  EXPECT_TRUE(visibleWhileWaiting);
  EXPECT_FALSE(form.IsLoaded());
}

TEST(Form, HidingKeepsTheControlsAndShowingAgainBringsThemBack) {
  ProbeForm form;
  form.Show();
  form.Ctl().txtName->SetText("still here");
  form.Hide();
  EXPECT_FALSE(form.IsVisible());
  EXPECT_TRUE(form.IsLoaded());
  form.Show();
  EXPECT_EQ(form.Ctl().txtName->Text(), "still here");
  form.Unload();
}

TEST(Form, ClientAreaAndControlsAreSizedInTwips) {
  ProbeForm form;
  form.Load();
  const int dpi = 96;  // the offscreen screen's logical DPI
  ASSERT_EQ(ui::TwipsToPixels(1440), dpi);
  EXPECT_EQ(form.Client()->size(), QSize(3000 * dpi / 1440, 1500 * dpi / 1440));
  // The right edge is 120 + 2000 = 2120 twips, 141.3 pixels, rounded to 141; less the left edge of
  // 8 that leaves 133. The bottom is 495 twips, 33 pixels, so the height is 25.
  EXPECT_EQ(form.Ctl().txtName->geometry(), QRect(8, 8, 133, 25));  // edges rounded, not sizes
  form.Unload();
}

}  // namespace
