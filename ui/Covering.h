#pragma once

#include <QWidget>

namespace ui {

// `lower` lies beneath `upper` on the same place. While `upper` is shown and
// covers it, `lower` can be neither seen nor clicked, so it is also out of
// the Tab order and reported to screen readers as not showing; once `upper`
// is hidden or moved away, `lower` takes the focus and is offered again.
// What the mouse reaches stays exactly as the stacking makes it.
void KeepOutOfReachWhileCovered(QWidget& lower, QWidget& upper);

// True while a control set up above lies covered by its upper control.
bool IsCovered(const QWidget& control);

}  // namespace ui
