#pragma once

#include <QProxyStyle>

namespace ui {

// The application's own style, but for the icon of a menu bar's or tool
// bar's extension button (the one shown only when the entries do not fit):
// every menu bar asks for it when made, and the first picture read loads
// all of Qt's image plug-ins, so it is made the first time it is drawn.
class ExtensionIconsOnDemand final : public QProxyStyle {
  Q_OBJECT
 public:
  explicit ExtensionIconsOnDemand(QStyle* style);

  QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

// Puts the application's style (whichever was chosen) behind the above;
// call once the application exists, before any window is made.
void UseExtensionIconsOnDemand();

}  // namespace ui
