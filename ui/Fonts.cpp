/*
 * Turns a design's font name and size into a QFont through one fixed table of substitutes.
 */
#include "ui/Fonts.h"

#include <QHash>

namespace ui {

namespace {
QString LinuxFamily(const QString& family) {
  static const QHash<QString, QString> map = {
      {"Arial", "Liberation Sans"},
      {"Courier New", "Liberation Mono"},
      {"Times New Roman", "Liberation Serif"},
      {"MS Sans Serif", "Liberation Sans"},
      {"Tahoma", "DejaVu Sans"},
  };
  // Names match by exact case, and one not in the table passes unchanged: "arial" stays "arial".
  return map.value(family, family);
}
}  // namespace

QFont DesignFont(const QString& family, double points) {
  QFont font(LinuxFamily(family));
  font.setPointSizeF(points);
  if (family == "Courier New") font.setStyleHint(QFont::Monospace);
  return font;
}

QFont DefaultFont() { return DesignFont("MS Sans Serif", 8.25); }

}  // namespace ui
