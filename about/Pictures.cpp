#include "about/Pictures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include "ui/IconOnDemand.h"

// The resources live in a static library: naming them keeps them in the
// program. Q_INIT_RESOURCE must be used outside any namespace.
static void InitAboutResources() { Q_INIT_RESOURCE(about); }

namespace {

void EnsureResources() {
  static const bool loaded = (InitAboutResources(), true);
  (void)loaded;
}

QByteArray ResourceBytes(const QString& name) {
  EnsureResources();
  QFile file(":/about/" + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QPixmap Picture(const QString& name, const char* format) {
  return QPixmap::fromImage(QImage::fromData(ResourceBytes(name), format));
}

// A cursor file keeps its hot spot in its directory entry, where an icon
// file keeps planes and bits per pixel (two 16-bit numbers, lowest byte first).
QPoint HotSpotOf(const QByteArray& cursorFile) {
  if (cursorFile.size() < 14) return QPoint();
  auto word = [&](int at) {
    return static_cast<int>(static_cast<unsigned char>(cursorFile[at])) |
           static_cast<int>(static_cast<unsigned char>(cursorFile[at + 1])) << 8;
  };
  return QPoint(word(10), word(12));
}

}  // namespace

namespace about {

QIcon AppIcon() {
  return QIcon(new ui::IconOnDemand([] { return QIcon(IconPicture()); }));
}

QPixmap IconPicture() { return Picture("icon.ico", "ICO"); }

QPixmap BannerPicture() { return Picture("banner.gif", "GIF"); }

CursorPicture HandPointer() {
  const QByteArray bytes = ResourceBytes("pointer.cur");
  return CursorPicture{QPixmap::fromImage(QImage::fromData(bytes, "ICO")), HotSpotOf(bytes)};
}

}  // namespace about
