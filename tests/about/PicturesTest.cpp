// The pictures the program carries: their sizes, colours and the hand's hot spot.
#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

#include "about/Pictures.h"

namespace {

TEST(Pictures, AreOfTheirDesignedKindAndSize) {
  const QImage icon = about::IconPicture().toImage();
  EXPECT_EQ(icon.size(), QSize(32, 32));
  QSet<QRgb> colours;
  for (int y = 0; y < icon.height(); ++y)
    for (int x = 0; x < icon.width(); ++x)
      if (qAlpha(icon.pixel(x, y)) != 0) colours.insert(icon.pixel(x, y));
  EXPECT_LE(colours.size(), 16);
  EXPECT_GT(colours.size(), 2);
  EXPECT_FALSE(about::AppIcon().isNull());
  // Read only when a picture is wanted, and then the icon file's own.
  const QIcon windowIcon = about::AppIcon();
  EXPECT_EQ(windowIcon.availableSizes(), QList<QSize>{QSize(32, 32)});
  EXPECT_EQ(windowIcon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
            about::IconPicture().toImage().convertToFormat(QImage::Format_ARGB32));

  EXPECT_EQ(about::BannerPicture().size(), QSize(525, 60));

  const about::CursorPicture hand = about::HandPointer();
  EXPECT_EQ(hand.image.size(), QSize(32, 32));
  EXPECT_EQ(hand.hotSpot, QPoint(6, 0));
  // The hot spot is on the hand, not on a transparent pixel beside it.
  EXPECT_EQ(qAlpha(hand.image.toImage().pixel(hand.hotSpot)), 255);
}

}  // namespace
