#pragma once

#include <QIcon>
#include <QPixmap>
#include <QPoint>

namespace about {

// The pictures the program carries (about/pictures/, built in as resources).

// The program's icon, 32 x 32 in sixteen colours: the About dialog shows it,
// and it is every window's icon (QApplication::setWindowIcon(AppIcon())).
QIcon AppIcon();
QPixmap IconPicture();

// The banner of the About dialog, 525 x 60.
QPixmap BannerPicture();

// A mouse pointer and the point of it that does the pointing.
struct CursorPicture {
  QPixmap image;
  QPoint hotSpot;
};
// The hand shown over the banner, 32 x 32, pointing with its fingertip.
CursorPicture HandPointer();

}  // namespace about
