#pragma once

#include <QHeaderView>

namespace chapters {

// The record selectors at the left of the data grid: a vertical header of a
// fixed width, which is also its size hint. Qt's own header works its hint
// out from the texts of up to 200 sections each time the grid is laid out,
// only for the grid to keep the fixed width all the same.
class RecordSelectors final : public QHeaderView {
 public:
  explicit RecordSelectors(QWidget* parent);
  QSize sizeHint() const override;
};

}  // namespace chapters
