#include "ui/TextBox.h"

namespace ui {

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {
  // Text boxes hold whatever the program puts there, however long.
  setMaxLength(32767 * 1024);
}

}  // namespace ui
