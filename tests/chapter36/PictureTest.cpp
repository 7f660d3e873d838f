// The window as the learner sees it: every caption whole. With
// TRALMONA_SCREENSHOTS=<folder> the picture is kept there as chapter36.png;
// TRALMONA_SAMPLE_DB=<file> shows a copy of that database instead of the
// test's own rows.
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <cstdlib>

#include "tests/chapter36/Chapter36Fixture.h"

namespace chapter36test {
namespace {

using Chapter36Picture = Chapter36;

void PrepareDatabase(const std::filesystem::path& file) {
  if (const char* sample = std::getenv("TRALMONA_SAMPLE_DB"))
    std::filesystem::copy_file(sample, file);
  else
    CreateUsersFile(file, ThreeUsers());
}

bool TextFits(const QWidget& widget, const QString& text, int room) {
  return QFontMetrics(widget.font()).horizontalAdvance(text) <= room;
}

TEST_F(Chapter36Picture, EveryCaptionIsWholeOnTheWindow) {
  PrepareDatabase(file);
  OpenWindow();
  auto& c = form().Ctl();
  const int buttonRoom = c.cmdUpdate->width() - 8;  // the frame and a little margin
  EXPECT_TRUE(TextFits(*c.cmdUpdate, c.cmdUpdate->Caption(), buttonRoom));
  EXPECT_EQ(c.cmdUpdate->Caption(), "Vrati podatke u bazu");
  EXPECT_EQ(c.cmdUpdate->accessibleName(), "Vrati podatke u bazu");
  for (int i = 0; i < 7; ++i) {
    const ui::Label& label = c.view.lblLabel(i);
    EXPECT_TRUE(TextFits(label, label.Caption(), label.width())) << label.Caption().toStdString();
    EXPECT_TRUE(TextFits(Box(i), Box(i).Text(), Box(i).width())) << Box(i).Text().toStdString();
  }
  EXPECT_TRUE(TextFits(*c.view.lblStatus, Status(), c.view.lblStatus->width())) << Status().toStdString();
  // Everything the window holds lies inside its client area.
  for (QWidget* child : form().Client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    EXPECT_TRUE(form().Client()->rect().contains(child->geometry())) << child->metaObject()->className();

  const QImage picture = form().Window()->grab().toImage();
  EXPECT_FALSE(picture.isNull());
  if (const char* folder = std::getenv("TRALMONA_SCREENSHOTS")) {
    EXPECT_TRUE(picture.save(QString::fromLocal8Bit(folder) + "/chapter36.png"));
  }
  CloseWindow();
}

}  // namespace
}  // namespace chapter36test
