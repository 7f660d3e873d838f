#pragma once

#include <QFont>
#include <QHeaderView>
#include <QSize>
#include <QStringList>
#include <optional>

namespace chapters {

// The column headings above the data grid: Qt's own header, but its size
// hint, worked out from the texts of every heading, is kept for as long as
// what it was worked out from stays the same. Qt's header forgets it at
// each layout of the grid, and a grid bound to a recordset is laid out three
// times before its first paint.
class ColumnHeadings final : public QHeaderView {
 public:
  explicit ColumnHeadings(QWidget* parent);
  QSize sizeHint() const override;

 private:
  // What QHeaderView's size hint is worked out from, for a model that gives
  // its headings as text alone.
  struct Basis {
    QStringList headings;
    QList<bool> hidden;
    QFont font;
    const QStyle* style = nullptr;
    int dpi = 0;
    bool sortIndicator = false;
    bool operator==(const Basis&) const = default;
  };
  std::optional<Basis> BasisNow() const;

  mutable std::optional<Basis> basis_;
  mutable QSize hint_;
};

}  // namespace chapters
