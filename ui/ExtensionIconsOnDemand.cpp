#include "ui/ExtensionIconsOnDemand.h"

#include <QApplication>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

#include "ui/IconOnDemand.h"

namespace ui {

ExtensionIconsOnDemand::ExtensionIconsOnDemand(QStyle* style) : QProxyStyle(style) {}

QIcon ExtensionIconsOnDemand::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                           const QWidget* widget) const {
  const bool extension =
      standardIcon == SP_ToolBarHorizontalExtensionButton || standardIcon == SP_ToolBarVerticalExtensionButton;
  // An option or a widget may be gone by the time the icon is drawn: these
  // icons need neither, only the direction the application lays out in.
  if (!extension || option) return QProxyStyle::standardIcon(standardIcon, option, widget);
  const Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
  const QPointer<QStyle> base = baseStyle();
  return QIcon(new IconOnDemand([base, standardIcon, direction] {
    if (!base) return QIcon();
    if (QGuiApplication::layoutDirection() == direction) return base->standardIcon(standardIcon);
    QStyleOption asWhenAsked;
    asWhenAsked.direction = direction;
    return base->standardIcon(standardIcon, &asWhenAsked);
  }));
}

void UseExtensionIconsOnDemand() {
  QStyle* chosen = QApplication::style();
  if (qobject_cast<ExtensionIconsOnDemand*>(chosen)) return;
  // A style the factory cannot make again (one of the program's own) stays as it is.
  if (QStyle* same = QStyleFactory::create(chosen->name())) QApplication::setStyle(new ExtensionIconsOnDemand(same));
}

}  // namespace ui
