#pragma once

#include <QHash>
#include <QStaticText>
#include <QString>

class QPainter;

namespace tracewindow {

// Texts laid out once for the painter's font and kept, for drawing that
// comes back to the same few texts again and again; all are let go of at
// once when they grow many.
class LaidOutTexts {
 public:
  explicit LaidOutTexts(qsizetype most) : most_(most) {}
  // `text` may lend letters it does not own (QString::fromRawData): what is kept is a copy.
  const QStaticText& Of(const QString& text, QPainter& painter);
  // After a change of font or style, which the kept layouts were made for.
  void Clear() { texts_.clear(); }
  qsizetype Kept() const { return texts_.size(); }

 private:
  qsizetype most_;
  QHash<QString, QStaticText> texts_;
};

}  // namespace tracewindow
