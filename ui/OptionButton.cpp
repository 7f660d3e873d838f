/*
 * Wraps a radio button so that its handler follows the checked state.
 */
#include "ui/OptionButton.h"

namespace ui {

OptionButton::OptionButton(QWidget* parent) : QRadioButton(parent) {}

void OptionButton::SetCaption(const QString& caption) {
  caption_ = caption;
  setText(caption);
}

void OptionButton::SetValue(bool chosen) { setChecked(chosen); }

void OptionButton::OnClick(std::function<void()> handler) {
  connect(this, &QRadioButton::toggled, this, [handler = std::move(handler)](bool checked) {
    // Clearing a button toggles it too, but must not run its handler.
    if (checked) handler();
  });
}

}  // namespace ui
