#pragma once

#include <QFont>
#include <QString>

namespace ui {

// A font named as the windows were designed ("Arial", "Courier New",
// "MS Sans Serif", "Tahoma"), mapped to its metric-compatible or nearest
// Debian font (Liberation, DejaVu).
QFont DesignFont(const QString& family, double points);

// The font every control uses unless its design names another.
QFont DefaultFont();

}  // namespace ui
