// Icons made when first drawn: nothing is read before a picture or a size
// is asked for, and what is drawn then is the icon it stands for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOption>

#include "ui/ExtensionIconsOnDemand.h"
#include "ui/IconOnDemand.h"

namespace {

// Checks that icons made late look the same as icons made at once. The first test counts the calls
// of the function that makes the icon; the fixture's tests compare pictures from the installed
// style with those of the style behind it. Pictures are turned into one image format first, so
// that only their pixels decide.
QImage Picture(const QIcon& icon, int side) {
  return icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
}

QIcon Square(QColor colour) {
  QPixmap pixmap(8, 8);
  pixmap.fill(colour);
  return QIcon(pixmap);
}

TEST(IconOnDemand, IsMadeOnceAndOnlyWhenAPictureOrASizeIsAsked) {
  int made = 0;
  const QIcon icon(new ui::IconOnDemand([&] {
    ++made;
    return Square(Qt::red);
  }));
  // Copying the icon and asking whether it is null must both leave the count at 0.
  QIcon copy = icon;
  EXPECT_FALSE(icon.isNull());
  EXPECT_EQ(made, 0);
  EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(8, 8)});
  EXPECT_EQ(made, 1);
  EXPECT_EQ(Picture(icon, 8), Picture(Square(Qt::red), 8));
  // Asked for 32 by 32, the icon still answers 8 by 8: its one pixmap is not enlarged.
  EXPECT_EQ(icon.actualSize(QSize(32, 32)), QSize(8, 8));
  QImage drawn(8, 8, QImage::Format_ARGB32);
  // White beforehand, so a red pixel proves that paint drew something.
  drawn.fill(Qt::white);
  QPainter painter(&drawn);
  icon.paint(&painter, drawn.rect());
  painter.end();
  EXPECT_EQ(drawn.pixelColor(4, 4), QColor(Qt::red));
  EXPECT_EQ(made, 1);
}

// The program's style stands behind the one the application chose.
class ExtensionIcons : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::UseExtensionIconsOnDemand();
    style_ = qobject_cast<ui::ExtensionIconsOnDemand*>(QApplication::style());
    ASSERT_NE(style_, nullptr);
  }
  // The layout direction belongs to the whole application, so it is put back even after a failed
  // test.
  void TearDown() override { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }
  ui::ExtensionIconsOnDemand* style_ = nullptr;
};

TEST_F(ExtensionIcons, AreDrawnAsTheChosenStyleDrawsThemInTheDirectionOfWhenTheyWereAsked) {
  struct Case {
    QStyle::StandardPixmap icon;
    Qt::LayoutDirection direction;
  };
  for (const Case c : {Case{QStyle::SP_ToolBarHorizontalExtensionButton, Qt::LeftToRight},
                       Case{QStyle::SP_ToolBarHorizontalExtensionButton, Qt::RightToLeft},
                       Case{QStyle::SP_ToolBarVerticalExtensionButton, Qt::LeftToRight}}) {
    SCOPED_TRACE(testing::Message() << c.icon << " " << c.direction);
    QGuiApplication::setLayoutDirection(c.direction);
    const QIcon asked = style_->standardIcon(c.icon);
    // Turned round after the icon was asked for but before it is drawn, so an icon that looked up
    // the direction only when drawn would come out mirrored.
    QGuiApplication::setLayoutDirection(c.direction == Qt::LeftToRight ? Qt::RightToLeft : Qt::LeftToRight);
    QStyleOption when;
    // The application's direction is now the opposite one, so the expected icon gets its direction
    // through the option.
    when.direction = c.direction;
    const QIcon real = style_->baseStyle()->standardIcon(c.icon, &when);
    EXPECT_EQ(asked.availableSizes(), real.availableSizes());
    for (const int side : {8, 16, 32}) EXPECT_EQ(Picture(asked, side), Picture(real, side)) << side;
  }
}

TEST_F(ExtensionIcons, LeaveEveryOtherIconAndTheMenuBarAsTheChosenStyleMakesThem) {
  // The chosen style made again by its name, as the factory makes it.
  EXPECT_FALSE(style_->baseStyle()->name().isEmpty());
  EXPECT_EQ(Picture(style_->standardIcon(QStyle::SP_MessageBoxCritical), 32),
            Picture(style_->baseStyle()->standardIcon(QStyle::SP_MessageBoxCritical), 32));
  QMenuBar bar;
  bar.addMenu("&Poglavlje");
  auto* extension = bar.findChild<QWidget*>("qt_menubar_ext_button");
  ASSERT_NE(extension, nullptr);
  // The bar is never shown, so the button is asked whether it would be visible if the bar were.
  EXPECT_FALSE(extension->isVisibleTo(&bar));
}

}  // namespace
