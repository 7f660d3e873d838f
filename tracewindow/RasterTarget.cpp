/*
 * Finds out whether a painter's pixels can be written straight into its image, and writes them
 * there when they can. RasterTargetOf checks the painter's state once; PutPixels and FillRect
 * trust that answer, so it holds only while the painter's transform, clip, opacity and composition
 * mode stay as they were. PutPixels takes image coordinates and FillRect the painter's own, and
 * both hand the work back to the painter when a direct write would not do.
 */
#include "tracewindow/RasterTarget.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace tracewindow {

std::optional<RasterTarget> RasterTargetOf(QPainter& painter) {
  QPaintEngine* engine = painter.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster) return std::nullopt;
  QPaintDevice* device = engine->paintDevice();
  if (!device || device->devType() != QInternal::Image) return std::nullopt;
  auto* image = static_cast<QImage*>(device);
  if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied)
    return std::nullopt;
  // The painter paints in the image's own pixels, which it took as its own when it began.
  if (!image->isDetached() || image->devicePixelRatio() != 1.0 || painter.hasClipping() || painter.opacity() != 1.0 ||
      painter.compositionMode() != QPainter::CompositionMode_SourceOver)
    return std::nullopt;
  // Only whole shifts pass: a dx of 12.0 becomes 12, while 12.5 would need blending between
  // neighbouring pixels.
  const QTransform& t = painter.deviceTransform();
  if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
    return std::nullopt;
  // An empty system clip means no limit, so the whole image is open.
  const QRegion painted = engine->systemClip();
  if (painted.rectCount() > 1) return std::nullopt;
  return RasterTarget{image, QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy())),
                      painted.isEmpty() ? image->rect() : painted.boundingRect() & image->rect()};
}

namespace {

// A line may be longer than its pixels, so rows step by bytesPerLine: (3, 2) with lines of 400
// bytes lies at 2 * 400 + 3 * 4 = 812.
uchar* PixelAt(QImage& image, QPoint at) {
  return const_cast<uchar*>(image.constBits()) + static_cast<qsizetype>(at.y()) * image.bytesPerLine() +
         static_cast<qsizetype>(at.x()) * static_cast<qsizetype>(sizeof(QRgb));
}

}  // namespace

void PutPixels(QPainter& painter, const RasterTarget& target, QPoint at, const QImage& ink) {
  QImage& image = *target.image;
  // Ink reaching even one pixel outside `open` goes to the painter, which cuts it; taking the
  // shift off turns `at` back into the painter's coordinates.
  if (ink.format() != image.format() || !target.open.contains(QRect(at, ink.size()))) {
    painter.drawImage(at - target.shift, ink);
    return;
  }
  const std::size_t bytes = static_cast<std::size_t>(ink.width()) * sizeof(QRgb);
  uchar* into = PixelAt(image, at);
  const uchar* from = ink.constBits();
  const qsizetype intoLine = image.bytesPerLine(), fromLine = ink.bytesPerLine();
  for (int y = 0, rows = ink.height(); y < rows; ++y, into += intoLine, from += fromLine) std::memcpy(into, from, bytes);
}

void FillRect(QPainter& painter, const std::optional<RasterTarget>& target, const QRect& area, const QColor& colour) {
  if (!target || colour.alpha() != 255) {
    painter.fillRect(area, colour);
    return;
  }
  // With a shift of 5, an area from x 10, 20 wide, covers 15 to 34; if `open` ends at 29, 15
  // columns are left.
  const QRect cut = area.translated(target->shift) & target->open;
  if (cut.isEmpty()) return;
  const QRgb pixel = colour.rgba();
  const qsizetype line = target->image->bytesPerLine();
  uchar* row = PixelAt(*target->image, cut.topLeft());
  for (int y = 0; y < cut.height(); ++y, row += line) std::fill_n(reinterpret_cast<QRgb*>(row), cut.width(), pixel);
}

}  // namespace tracewindow
