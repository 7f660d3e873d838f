#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QTextLayout>
#include <memory>

namespace chapters {

// The texts of a data grid's first screen, each laid out once on one line
// in the cells' font: the columns are fitted to their widths, and the first
// paint draws the same layouts, where each cell's text would otherwise be
// shaped once to measure it and again to draw it. Only plain texts (no
// control characters or line breaks) are kept, and only those measured
// since the last Reset, so the number kept is a first screen's.
class CellTextLayouts {
 public:
  // What is kept of one text: its layout, laid out once, left-aligned,
  // left to right, with no wrapping.
  struct Laid {
    QTextLayout layout;
    QTextLine line;
    int height = 0;  // the layout's, as QTextLayout::boundingRect gives it
  };

  // Lets go of every layout; those measured from now on are in `font`.
  void Reset(const QFont& font);
  // The width QFontMetrics::horizontalAdvance gives `text` in the font
  // of the last Reset, keeping the layout it was measured by.
  int Width(const QString& text);
  // The layout kept for `text` in `font`, or nullptr.
  const Laid* Find(const QString& text, const QFont& font) const;

 private:
  QFont font_;
  QHash<QString, std::shared_ptr<Laid>> laid_;
};

}  // namespace chapters
