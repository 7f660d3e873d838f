#pragma once

#include <QColor>
#include <QImage>

namespace chapters {

// The pictures of the four navigation buttons (0 First, 1 Previous, 2 Next,
// 3 Last), drawn pixel by pixel: 16 x 16, 24-bit colour, the glyph on a green
// that the button treats as transparent.
namespace glyphs {
inline const QColor kMask(0, 255, 0);
inline const QColor kNavy(0, 0, 132);
inline const QColor kGrey(132, 130, 132);
inline const QColor kWhite(255, 255, 255);
inline constexpr int kSize = 16;
}  // namespace glyphs

// The glyph in navy on the mask green.
QImage NavigationPicture(int index);
// The same glyph in grey, with a white edge one pixel below its lower and to
// the right of its right-hand boundary, on the mask green.
QImage NavigationDisabledPicture(int index);

}  // namespace chapters
