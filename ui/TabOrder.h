#pragma once

#include <QWidget>
#include <initializer_list>
#include <vector>

namespace ui {

// The focus runs through the controls in the order given.
void SetTabOrder(const std::vector<QWidget*>& controls);

}  // namespace ui
