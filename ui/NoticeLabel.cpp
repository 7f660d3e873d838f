/*
 * Announces each non-empty caption to screen readers through Qt's accessibility layer. The first
 * label built installs a factory that presents these labels as notifications. SetCaption then
 * updates the label, sends a show event and last calls the one listener that all labels share.
 */
#include "ui/NoticeLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace ui {

namespace {

std::function<void(const QString&)>& Listener() {
  static std::function<void(const QString&)> listener;
  return listener;
}

class NoticeAccessible final : public QAccessibleWidget {
 public:
  explicit NoticeAccessible(NoticeLabel* label) : QAccessibleWidget(label, QAccessible::Notification) {}

  QString text(QAccessible::Text t) const override {
    QString text = QAccessibleWidget::text(t);
    // An accessible name set on the widget wins; the label's text stands in only when there is
    // none.
    if (t == QAccessible::Name && text.isEmpty()) text = static_cast<const NoticeLabel*>(widget())->text();
    return text;
  }
};

QAccessibleInterface* NoticeFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("ui::NoticeLabel")) return nullptr;
  auto* label = qobject_cast<NoticeLabel*>(object);
  return label ? new NoticeAccessible(label) : nullptr;
}

}  // namespace

NoticeLabel::NoticeLabel(QWidget* parent) : Label(parent) {
  // A static initializer runs once, so later labels don't install the factory again.
  static const bool installed = [] {
    QAccessible::installFactory(NoticeFactory);
    return true;
  }();
  (void)installed;
}

void NoticeLabel::SetCaption(const QString& caption) {
  Label::SetCaption(caption);
  if (caption.isEmpty()) return;
  // The bridge tells screen readers the notice is showing, which they speak.
  QAccessibleEvent shown(this, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
  if (Listener()) Listener()(caption);
}

void NoticeLabel::OnAnnounced(std::function<void(const QString&)> listener) { Listener() = std::move(listener); }

}  // namespace ui
