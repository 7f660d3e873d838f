/*
 * Shows a caption as plain wrapped text and gives it, line breaks unchanged, to the described
 * control as its accessible name, whichever of the two is set first.
 */
#include "ui/Label.h"

namespace ui {

Label::Label(QWidget* parent) : QLabel(parent) {
  setWordWrap(true);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setTextFormat(Qt::PlainText);
}

void Label::SetCaption(const QString& caption) {
  caption_ = caption;
  QString shown = caption;
  shown.replace("\r\n", "\n");
  setText(shown);
  if (described_) described_->setAccessibleName(caption);
}

void Label::Describe(QWidget* control) {
  described_ = control;
  setBuddy(control);
  control->setAccessibleName(caption_);
}

}  // namespace ui
