#include "chapters/RecordSelectors.h"

namespace chapters {

// As the table view makes its own vertical header: sections that can be clicked.
RecordSelectors::RecordSelectors(QWidget* parent) : QHeaderView(Qt::Vertical, parent) { setSectionsClickable(true); }

QSize RecordSelectors::sizeHint() const { return {minimumWidth(), defaultSectionSize()}; }

}  // namespace chapters
