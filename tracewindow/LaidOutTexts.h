#pragma once

#include <QHash>
#include <QStaticText>
#include <QString>
#include <cstdint>

class QPainter;

namespace tracewindow {

// Texts laid out once for the painter's font and kept, for drawing that
// comes back to the same few texts again and again; all are let go of at
// once when they grow many.
// A text laid out, and a number no other layout in the program has, by
// which what is kept of its drawing is known again.
struct LaidOutText {
  QStaticText text;
  std::uint64_t id = 0;
};

class LaidOutTexts {
 public:
  explicit LaidOutTexts(qsizetype most) : most_(most) {}
  // `text` may lend letters it does not own (QString::fromRawData): what is kept is a copy.
  const LaidOutText& Of(const QString& text, QPainter& painter);
  // After a change of font or style, which the kept layouts were made for.
  void Clear() { texts_.clear(); }
  qsizetype Kept() const { return texts_.size(); }

 private:
  qsizetype most_;
  QHash<QString, LaidOutText> texts_;
};

}  // namespace tracewindow
