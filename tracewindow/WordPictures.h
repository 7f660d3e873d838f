#pragma once

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QString>
#include <optional>
#include <vector>

#include "tracewindow/LaidOutTexts.h"
#include "tracewindow/RasterTarget.h"

class QPainter;

namespace tracewindow {

// Words of the log drawn once and copied after. Blending a word's letters
// over the background costs the same each time it is drawn, and the log's
// words come back row after row (a statement's keywords and names, the
// call, the time of a burst, "gotovo"), each at the same fraction of a
// pixel. The first time a word is drawn on the background alone, the
// pixels the drawing changed are kept as its picture; where the same word
// falls again at the same fraction of a pixel, in the same pen, on the same
// background alone, the picture is copied there. So the log looks exactly
// as if every word were drawn: the copy puts back the very pixels that
// Qt's own drawing gave.
class WordPictures {
 public:
  explicit WordPictures(qsizetype mostBytes) : mostBytes_(mostBytes) {}

  // What the words of one text share while the painter stays as it is:
  // where its pixels land, and its pen. Taken once before the first word.
  struct Canvas {
    std::optional<RasterTarget> raster;  // none where pictures cannot be copied
    QRgb pen = 0;
  };
  Canvas CanvasOf(QPainter& painter) { return CanvasOf(painter, RasterTargetOf(painter)); }
  // The same, where the painter's target was looked at already.
  Canvas CanvasOf(QPainter& painter, const std::optional<RasterTarget>& raster);
  // Draws `word`, laid out as `laid`, with its top left at `topLeft`, on a
  // canvas taken from the painter as it is now. Its pictures are known by
  // the layout's number, so only one look-up finds the word.
  void Draw(QPainter& painter, const Canvas& canvas, QPointF topLeft, const QString& word, const LaidOutText& laid);
  void Draw(QPainter& painter, QPointF topLeft, const QString& word, const LaidOutText& laid) {
    Draw(painter, CanvasOf(painter), topLeft, word, laid);
  }
  // After a change of font or style, which the pictures were drawn in (a
  // change of the screen's resolution it notices itself).
  void Clear();
  // The words whose pictures are kept.
  qsizetype Pictures() const;

 private:
  struct Key {
    std::uint64_t word = 0;  // the number of its layout
    QRgb pen = 0, background = 0;
    int phase = 0;  // the 64ths of a pixel the word starts past a whole pixel
    bool operator==(const Key&) const = default;
  };
  friend size_t qHash(const Key& key, size_t seed) noexcept {
    return qHashMulti(seed, key.word, key.pen, key.background, key.phase);
  }
  struct Picture {
    QImage ink;     // the pixels the word changed, and the background between them; none for a word never taken
    QPoint offset;  // of the ink's top left from the pixel the word starts in
    QRect seen;     // the part of the image, from that pixel, whose drawing the picture holds
  };
  // Whether it drew the word, by copying its picture or by drawing it and taking one.
  bool Copied(QPainter& painter, const RasterTarget& raster, QRgb pen, QPointF topLeft, const QString& word,
              const LaidOutText& laid);
  bool AllBackground(const QImage& image, const QRect& area, QRgb background);

  qsizetype mostBytes_;
  qsizetype bytes_ = 0;
  int dpi_ = 0;  // of the screen the pictures were taken on
  QHash<Key, Picture> pictures_;
  std::vector<QRgb> plain_;  // a row of the background last looked for
};

}  // namespace tracewindow
