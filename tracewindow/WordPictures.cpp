#include "tracewindow/WordPictures.h"

#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "tracewindow/RasterTarget.h"

namespace tracewindow {

namespace {

// Without the image's own look-up of a line, which is a call for each.
const QRgb* Row(const QImage& image, int y) {
  return reinterpret_cast<const QRgb*>(image.constBits() + static_cast<qsizetype>(y) * image.bytesPerLine());
}

// The bounds of the pixels of `area` unlike `background`.
QRect InkIn(const QImage& image, const QRect& area, QRgb background) {
  int left = area.right() + 1, right = area.left() - 1, top = -1, bottom = -1;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const QRgb* row = Row(image, y);
    int x = area.left();
    while (x <= area.right() && row[x] == background) ++x;
    if (x > area.right()) continue;
    left = std::min(left, x);
    int last = area.right();
    while (row[last] == background) --last;
    right = std::max(right, last);
    if (top < 0) top = y;
    bottom = y;
  }
  return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

void WordPictures::Clear() {
  pictures_.clear();
  bytes_ = 0;
}

qsizetype WordPictures::Pictures() const {
  return std::count_if(pictures_.cbegin(), pictures_.cend(), [](const Picture& p) { return !p.ink.isNull(); });
}

bool WordPictures::AllBackground(const QImage& image, const QRect& area, QRgb background) {
  if (area.isEmpty()) return true;
  if (plain_.empty() || plain_.front() != background || plain_.size() < static_cast<std::size_t>(area.width()))
    plain_.assign(std::max<std::size_t>(static_cast<std::size_t>(area.width()), 256), background);
  const std::size_t bytes = static_cast<std::size_t>(area.width()) * sizeof(QRgb);
  const qsizetype line = image.bytesPerLine();
  const uchar* row = reinterpret_cast<const uchar*>(Row(image, area.top()) + area.left());
  for (int y = area.top(); y <= area.bottom(); ++y, row += line)
    if (std::memcmp(row, plain_.data(), bytes) != 0) return false;
  return true;
}

WordPictures::Canvas WordPictures::CanvasOf(QPainter& painter, const std::optional<RasterTarget>& raster) {
  Canvas canvas;
  if (!raster || painter.pen().brush().style() != Qt::SolidPattern) return canvas;
  canvas.raster = raster;
  canvas.pen = painter.pen().color().rgba();
  // Letters are sized for the screen's resolution: on another, every picture is of other letters.
  if (const int dpi = painter.device()->logicalDpiY(); dpi != dpi_) {
    Clear();
    dpi_ = dpi;
  }
  return canvas;
}

void WordPictures::Draw(QPainter& painter, const Canvas& canvas, QPointF topLeft, const QString& word,
                        const LaidOutText& laid) {
  if (!canvas.raster || !Copied(painter, *canvas.raster, canvas.pen, topLeft, word, laid))
    painter.drawStaticText(topLeft, laid.text);
}

bool WordPictures::Copied(QPainter& painter, const RasterTarget& raster, QRgb pen, QPointF topLeft,
                          const QString& word, const LaidOutText& laid) {
  QImage* target = raster.image;
  const QPoint shift = raster.shift;
  const QRect& open = raster.open;
  const QPointF at = topLeft + QPointF(shift);
  if (at.x() < 0 || at.x() >= INT_MAX / 128 || at.y() != std::floor(at.y())) return false;
  // Where the painter puts the word: in 64ths of a pixel, cut toward zero.
  const int fixed = static_cast<int>(at.x() * 64);
  const QPoint pixel(fixed >> 6, static_cast<int>(at.y()));
  // Where the word's ink may fall, and a pixel round it: a word that starts
  // with a space has none of its ink in the space's first pixels, which the
  // word before may reach. Of that, what may be looked at and changed.
  const QRect box(QPoint(pixel.x() + (word.startsWith(u' ') ? 1 : -1), pixel.y() - 1),
                  QPoint(pixel.x() + static_cast<int>(std::ceil(laid.text.size().width())) + 1,
                         pixel.y() + static_cast<int>(std::ceil(laid.text.size().height()))));
  const QRect seen = box & open;
  if (seen.isEmpty()) return false;
  const QRgb background = Row(*target, seen.top())[seen.left()];
  if (qAlpha(background) != 255) return false;

  const Key key{laid.id, pen, background, fixed & 63};
  if (const auto kept = pictures_.constFind(key); kept != pictures_.cend()) {
    const Picture& picture = *kept;
    // The copy gives the pixels the drawing gave where the picture was taken,
    // on the background alone.
    if (picture.ink.isNull() || !picture.seen.translated(pixel).contains(seen)) return false;
    const QRect ink(pixel + picture.offset, picture.ink.size());
    if (!AllBackground(*target, ink.adjusted(-1, -1, 1, 1) & open, background)) return false;
    PutPixels(painter, raster, ink.topLeft(), picture.ink);
    return true;
  }
  // Drawn here on the background alone, the word's pixels are its picture.
  if (!AllBackground(*target, seen, background)) return false;
  painter.drawStaticText(topLeft, laid.text);
  Picture picture;
  const QRect ink = InkIn(*target, seen, background);
  // Ink that reaches an edge of the box may go on past it; where the part
  // being painted cut the box, the drawing was cut there too.
  const QRect inside(QPoint(seen.left() + (seen.left() == box.left()), seen.top() + (seen.top() == box.top())),
                     QPoint(seen.right() - (seen.right() == box.right()), seen.bottom() - (seen.bottom() == box.bottom())));
  if (!ink.isEmpty() && inside.contains(ink)) {
    picture.ink = target->copy(ink);
    picture.offset = ink.topLeft() - pixel;
    picture.seen = seen.translated(-pixel);
  }
  const qsizetype size = picture.ink.sizeInBytes() + word.size() * 2 + 64;
  if (bytes_ + size > mostBytes_) Clear();
  bytes_ += size;
  pictures_.insert(key, std::move(picture));
  return true;
}

}  // namespace tracewindow
