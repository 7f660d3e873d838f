// The window as designed: places, captions, names for screen readers, the
// tab order past the covered Save and Cancel, and pictures of it.
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <filesystem>

#include "tests/chapter35/Chapter35Test.h"
#include "ui/Twips.h"

namespace chapter35test {
namespace {

using F = chapters::frmChapter35;

using Chapter35Look = Chapter35Test;

struct ActionDesign {
  int index;
  const char* caption;
  int left;
};
const ActionDesign kActions[] = {
    {F::kAdd, "Add", 120},      {F::kEdit, "Edit", 1020},     {F::kSave, "Save", 120},
    {F::kDelete, "Delete", 1920}, {F::kCancel, "Cancel", 1020}, {F::kRefresh, "Refresh", 2820},
};

// The text fits inside the widget: one line across, and every wrapped line down.
void ExpectFits(const QWidget& widget, const QString& text, int spareWidth) {
  SCOPED_TRACE(text.toStdString());
  EXPECT_LE(widget.fontMetrics().horizontalAdvance(text) + spareWidth, widget.width());
  EXPECT_LE(widget.fontMetrics().height(), widget.height());
}

void ExpectEverythingFits() {
  auto& c = chapters::frmChapter35::Instance().Ctl();
  for (const auto& [index, button] : c.cmdAction) ExpectFits(*button, button->Caption(), 6);
  for (const auto& [row, label] : c.view.lblLabel) ExpectFits(*label, label->Caption(), 0);
  for (const auto& [row, box] : c.view.txtField) ExpectFits(*box, box->Text(), 6);
  ExpectFits(*c.view.lblStatus, c.view.lblStatus->Caption(), 0);
}

TEST_F(Chapter35Look, ActionButtonsStandWhereDesignedAndAreNamedByTheirCaptions) {
  OpenWithUsers(ThreeUsers());
  EXPECT_EQ(Window().Client()->size(), QSize(ui::TwipsToPixels(3720), ui::TwipsToPixels(4380)));
  EXPECT_EQ(Window().Caption(), "3.5. Izmena podataka (UPDATE, DELETE, INSERT)");
  for (const ActionDesign& a : kActions) {
    SCOPED_TRACE(a.caption);
    const ui::CommandButton& button = C().cmdAction(a.index);
    EXPECT_EQ(button.Caption(), a.caption);
    EXPECT_EQ(button.accessibleName(), a.caption);
    EXPECT_EQ(button.geometry(), ui::TwipsRect(a.left, 3840, 795, 435));
    EXPECT_TRUE(button.isEnabled());
  }
  for (const auto& [row, box] : C().view.txtField)
    EXPECT_EQ(box->accessibleName(), C().view.lblLabel(row).Caption());
  EXPECT_FALSE(C().view.txtField(0).isEnabled());
}

// Save and Cancel, covered by Add and Edit, are passed over as the mouse passes them.
TEST_F(Chapter35Look, TabRunsDownTheBoxesThroughTheNavigationAndTheActionsInSight) {
  OpenWithUsers(ThreeUsers());
  auto& c = C();
  const std::vector<QWidget*> expected = {
      &c.view.txtField(2),      &c.view.txtField(3),      &c.view.txtField(4),      &c.view.txtField(5),
      &c.view.txtField(6),      &c.view.cmdNavigation(0), &c.view.cmdNavigation(1), &c.view.cmdNavigation(2),
      &c.view.cmdNavigation(3), &c.cmdAction(F::kAdd),    &c.cmdAction(F::kEdit),   &c.cmdAction(F::kDelete),
      &c.cmdAction(F::kRefresh),
      &c.view.txtField(1),  // round again; the disabled UserID box is passed over
  };
  QWidget* window = Window().Window();
  c.view.txtField(1).setFocus(Qt::TabFocusReason);
  std::vector<QWidget*> reached;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    PressKey(*window->focusWidget(), Qt::Key_Tab);
    reached.push_back(window->focusWidget());
  }
  EXPECT_EQ(reached, expected);
}

// Over a fresh copy of the sample database as shipped, whose longest texts
// are the ones a learner meets. TRALMONA_SCREENSHOTS=<folder> keeps the pictures.
TEST_F(Chapter35Look, BrowsingAndEditingAreDrawnWithEveryTextInFull) {
  testsupport::MakeSampleDatabase(dir_ / "db1.mdb");
  OpenOn(dir_ / "db1.mdb");
  ExpectNoBoxes();
  Navigate(3);  // the last row: the widest status line
  Navigate(1);
  const QString folder = qEnvironmentVariable("TRALMONA_SCREENSHOTS");
  auto take = [&](const char* name) {
    const QPixmap picture = Window().Window()->grab();
    EXPECT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), Window().Client()->width());
    if (!folder.isEmpty()) {
      EXPECT_TRUE(picture.save(QDir(folder).filePath(name)));
    }
  };
  ExpectEverythingFits();
  take("chapter35-browsing.png");
  Press(F::kEdit);
  ExpectEverythingFits();
  take("chapter35-editing.png");
}

}  // namespace
}  // namespace chapter35test
