#include "chapters/ColumnHeadings.h"

#include <QAbstractItemModel>

namespace chapters {

// As the table view makes its own horizontal header: sections that can be clicked.
ColumnHeadings::ColumnHeadings(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) { setSectionsClickable(true); }

QSize ColumnHeadings::sizeHint() const {
  std::optional<Basis> now = BasisNow();
  if (!now) return QHeaderView::sizeHint();
  if (now != basis_) {
    hint_ = QHeaderView::sizeHint();
    basis_ = std::move(now);
  }
  return hint_;
}

// Nothing when a heading has more than its text (a font, an icon, a size of
// its own): such a hint is worked out afresh each time.
std::optional<ColumnHeadings::Basis> ColumnHeadings::BasisNow() const {
  const QAbstractItemModel* headings = model();
  // Past 200 headings Qt's header looks at only the first and the last hundred, as cheaply as this would.
  if (!headings || count() > 200) return std::nullopt;
  Basis basis;
  basis.font = font();
  basis.style = style();
  basis.dpi = logicalDpiY();
  basis.sortIndicator = isSortIndicatorShown();
  for (int section = 0; section < count(); ++section) {
    for (const int role : {int(Qt::FontRole), int(Qt::DecorationRole), int(Qt::SizeHintRole)})
      if (headings->headerData(section, orientation(), role).isValid()) return std::nullopt;
    basis.headings << headings->headerData(section, orientation(), Qt::DisplayRole).toString();
    basis.hidden << isSectionHidden(section);
  }
  return basis;
}

}  // namespace chapters
