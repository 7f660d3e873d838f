/*
 * Renders widgets to pixmaps and can store them on disk, reporting trouble through EXPECT checks
 * so the calling test carries on.
 */
#include "tests/support/Pictures.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QPainter>
#include <QWidget>

namespace testsupport {

QPixmap SideBySide(QWidget* left, QWidget* right) {
  constexpr int kGap = 12;
  const QPixmap a = left->grab(), b = right->grab();
  // Pictures 300 and 200 wide give 512 across; the taller one sets the height.
  QPixmap both(a.width() + kGap + b.width(), std::max(a.height(), b.height()));
  // A new pixmap's content is undefined, so the gap needs painting too.
  both.fill(QColor(0xd8, 0xd8, 0xd8));
  QPainter painter(&both);
  painter.drawPixmap(0, 0, a);
  painter.drawPixmap(a.width() + kGap, 0, b);
  return both;
}

void KeepPicture(const QPixmap& picture, const QString& name) {
  EXPECT_FALSE(picture.isNull()) << name.toStdString();
  const QString folder = qEnvironmentVariable("TRALMONA_SCREENSHOTS");
  if (!folder.isEmpty()) EXPECT_TRUE(picture.save(QDir(folder).filePath(name))) << name.toStdString();
}

}  // namespace testsupport
