#include "ui/CommandButton.h"

#include <QApplication>
#include <QKeySequence>
#include <QPixmap>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "ui/CommandButtonAccessible.h"
#include "ui/FocusMark.h"

namespace ui {

namespace {

QPixmap Masked(const QImage& image, const QColor& maskColor) {
  QPixmap pixmap = QPixmap::fromImage(image);
  pixmap.setMask(pixmap.createMaskFromColor(maskColor, Qt::MaskInColor));
  return pixmap;
}

// The caption as a person reads it: no access-key marks, one line.
QString Spoken(QString caption) {
  caption.replace("&&", "\x01");
  caption.remove('&');
  caption.replace('\x01', '&');
  caption.replace("\r\n", " ");
  caption.replace('\n', ' ');
  return caption;
}

}  // namespace

CommandButton::CommandButton(QWidget* parent) : QPushButton(parent) {
  setAutoDefault(false);
  InstallCommandButtonAccessibility();
}

void CommandButton::SetCaption(const QString& caption) {
  caption_ = caption;
  QString shown = caption;
  shown.replace("\r\n", "\n");
  // QPushButton keeps the text for its access key; painting wraps it.
  setText(shown);
  UpdateAccessibleName();
  update();
}

void CommandButton::SetPictures(const QImage& picture, const QImage& disabledPicture, const QColor& maskColor) {
  QIcon icon;
  icon.addPixmap(Masked(picture, maskColor), QIcon::Normal);
  icon.addPixmap(Masked(disabledPicture, maskColor), QIcon::Disabled);
  setIcon(icon);
  setIconSize(picture.size());
}

void CommandButton::SetToolTip(const QString& tip) {
  setToolTip(tip);
  UpdateAccessibleName();
}

void CommandButton::SetDefaultButton(bool on) {
  setDefault(on);
  if (!on || !window()) return;
  for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* shortcut = new QShortcut(QKeySequence(key), window());
    connect(shortcut, &QShortcut::activated, this, [this] {
      // Enter presses the button that has the focus; the default one otherwise.
      auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
      if (focused && focused != this && focused->window() == window()) {
        if (focused->isEnabled()) focused->click();
      } else if (isEnabled() && isVisible()) {
        click();
      }
    });
  }
}

void CommandButton::SetCancelButton(bool on) {
  if (!on || !window()) return;
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), window());
  connect(shortcut, &QShortcut::activated, this, [this] {
    if (isEnabled() && isVisible()) click();
  });
}

void CommandButton::OnClick(std::function<void()> handler) {
  connect(this, &QPushButton::clicked, this, [handler = std::move(handler)] { handler(); });
}

void CommandButton::paintEvent(QPaintEvent* event) {
  if (text().isEmpty()) {
    QPushButton::paintEvent(event);
  } else {
    // Draw the bevel as usual, then the caption wrapped to the button's width.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(2, 0, -2, 0);
    painter.drawItemText(area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, palette(), isEnabled(),
                         text(), QPalette::ButtonText);
  }
  // The style's own sign of the focus is the one it gives a default button:
  // a focused button shows a mark of its own, so the two never look alike.
  if (hasFocus()) {
    QPainter painter(this);
    PaintFocusMark(painter, rect().adjusted(4, 4, -4, -4), *this);
  }
}

void CommandButton::UpdateAccessibleName() {
  setAccessibleName(caption_.isEmpty() ? toolTip() : Spoken(caption_));
}

}  // namespace ui
