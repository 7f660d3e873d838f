// The focus mark is drawn pixel for pixel as a 1-pixel pen draws a light
// rectangle with a dotted one over it, whatever way it is drawn.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QWidget>

#include "ui/FocusMark.h"

namespace {

// Paints the focus mark twice on equal images, once with ui::PaintFocusMark and once with plain
// QPainter pens, and requires the two images to be equal. Each case sets the area, image format,
// translation, scale and clip, and runs with a default palette and a tinted one. The pen drawing
// is the reference, so a change to the mark's look has to be made there as well.
struct Case {
  QRect area;
  QImage::Format format;
  QPoint translation;
  qreal scale;
  QRect clip = QRect();  // where a repaint of part of a control draws
};

QImage Drawn(const Case& c, const QWidget& control, bool byPen) {
  QImage image(80, 60, c.format);
  image.fill(QColor(120, 130, 140));
  QPainter painter(&image);
  painter.translate(c.translation);
  painter.scale(c.scale, c.scale);
  // Set after the translation and scale, so the clip is in the same coordinates as the area. A
  // null clip means no clipping at all.
  if (!c.clip.isNull()) painter.setClipRect(c.clip);
  if (byPen) {
    painter.setBrush(Qt::NoBrush);
    // A 1-pixel pen covers one pixel more than the rectangle's width and height. An area 50 wide
    // at x 4 becomes 49 wide, and the pen then fills columns 4 to 53.
    const QRect edge = c.area.adjusted(0, 0, -1, -1);
    painter.setPen(QPen(control.palette().color(QPalette::Base), 1));
    painter.drawRect(edge);
    // The dotted pen goes second, so the light line shows through its gaps.
    painter.setPen(QPen(control.palette().color(QPalette::Text), 1, Qt::DotLine));
    painter.drawRect(edge);
  } else {
    ui::PaintFocusMark(painter, c.area, control);
  }
  painter.end();
  return image;
}

TEST(FocusMark, IsThePixelsOfALightRectangleAndADottedOneDrawnByAOnePixelPen) {
  QWidget control;
  QWidget tinted;
  QPalette palette = tinted.palette();
  // Colours unlike the default ones, so a mark drawn in fixed colours would fail.
  palette.setColor(QPalette::Base, QColor(250, 240, 200));
  palette.setColor(QPalette::Text, QColor(20, 60, 120));
  tinted.setPalette(palette);
  const Case cases[] = {
      {QRect(4, 4, 50, 20), QImage::Format_ARGB32_Premultiplied, {}, 1},
      {QRect(4, 4, 50, 20), QImage::Format_RGB32, {}, 1},
      {QRect(0, 0, 80, 60), QImage::Format_ARGB32_Premultiplied, {}, 1},
      {QRect(3, 7, 2, 2), QImage::Format_ARGB32_Premultiplied, {}, 1},
      {QRect(3, 7, 3, 1), QImage::Format_ARGB32_Premultiplied, {}, 1},
      {QRect(3, 7, 1, 5), QImage::Format_ARGB32_Premultiplied, {}, 1},
      {QRect(5, 6, 11, 7), QImage::Format_ARGB32_Premultiplied, {2, 3}, 1},
      {QRect(-5, -6, 40, 30), QImage::Format_ARGB32_Premultiplied, {}, 1},  // cut by the image's edge
      {QRect(5, 6, 20, 12), QImage::Format_ARGB32_Premultiplied, {}, 2},    // as on a screen of two pixels a point
      {QRect(4, 4, 50, 20), QImage::Format_ARGB32_Premultiplied, {}, 1, QRect(10, 0, 30, 15)},
      {QRect(4, 4, 50, 20), QImage::Format_ARGB32_Premultiplied, {}, 1, QRect(0, 10, 80, 50)},
      {QRect(4, 4, 50, 20), QImage::Format_ARGB32_Premultiplied, {}, 1, QRect(0, 0, 54, 24)},
  };
  for (const Case& c : cases)
    for (const QWidget* widget : {static_cast<const QWidget*>(&control), static_cast<const QWidget*>(&tinted)}) {
      SCOPED_TRACE(testing::Message() << c.area.x() << "," << c.area.y() << " " << c.area.width() << "x"
                                      << c.area.height() << " format " << c.format << " scale " << c.scale);
      EXPECT_EQ(Drawn(c, *widget, false), Drawn(c, *widget, true));
    }
}

}  // namespace
