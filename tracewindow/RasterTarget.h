#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <optional>

class QPainter;

namespace tracewindow {

// The image a painter's pixels land in, when opaque pixels may be written
// there directly instead of blended: painted by Qt's own raster engine into
// an image of its own, pixels of 32 bits, no scaling, blending or clip of
// the painter's own, moved by whole pixels, and the part being painted one
// rectangle. Writing a pixel of full alpha there is what the painter would
// have written.
struct RasterTarget {
  QImage* image = nullptr;
  QPoint shift;  // of the painter's coordinates, in the image
  QRect open;    // the part of the image being painted, in the image
};
std::optional<RasterTarget> RasterTargetOf(QPainter& painter);

// `ink`, of the image's format, with its top left at `at` in the image
// (inside `open`); drawn by the painter where the formats differ.
void PutPixels(QPainter& painter, const RasterTarget& target, QPoint at, const QImage& ink);
// `area`, in the painter's coordinates, filled with `colour` as the painter
// fills it: cut to what is being painted, written where the colour is opaque.
void FillRect(QPainter& painter, const std::optional<RasterTarget>& target, const QRect& area, const QColor& colour);

}  // namespace tracewindow
