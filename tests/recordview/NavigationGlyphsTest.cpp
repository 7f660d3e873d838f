// The four navigation glyphs, checked pixel by pixel on chosen rows and
// columns against their description: '.' the mask green, 'N' navy, 'G' the
// disabled grey, 'W' the white edge.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "chapters/NavigationGlyphs.h"

namespace {

using chapters::NavigationDisabledPicture;
using chapters::NavigationPicture;

char Letter(const QColor& c) {
  if (c == chapters::glyphs::kMask) return '.';
  if (c == chapters::glyphs::kNavy) return 'N';
  if (c == chapters::glyphs::kGrey) return 'G';
  if (c == chapters::glyphs::kWhite) return 'W';
  return '?';
}

std::string Row(const QImage& image, int y) {
  std::string s;
  for (int x = 0; x < image.width(); ++x) s += Letter(image.pixelColor(x, y));
  return s;
}

std::string Column(const QImage& image, int x) {
  std::string s;
  for (int y = 0; y < image.height(); ++y) s += Letter(image.pixelColor(x, y));
  return s;
}

struct Line {
  const char* name;
  int index;      // 0 First, 1 Previous, 2 Next, 3 Last
  bool disabled;  // the disabled picture
  bool column;    // a column (top to bottom) instead of a row (left to right)
  int at;
  const char* pixels;
};

const std::string kEmpty(16, '.');

const Line kLines[] = {
    // First: bar at 4-5, triangle from its point at 7 to its flat side at 11.
    {"First row 4", 0, false, false, 4, "....NN.....N...."},
    {"First row 8", 0, false, false, 8, "....NN.NNNNN...."},
    {"First row 12", 0, false, false, 12, "....NN.....N...."},
    {"First column 7", 0, false, true, 7, "........N......."},
    {"First disabled row 4", 0, true, false, 4, "....GGW....GW..."},
    {"First disabled row 8", 0, true, false, 8, "....GGWGGGGGW..."},
    {"First disabled row 10", 0, true, false, 10, "....GGW.WGGGW..."},
    {"First disabled row 13", 0, true, false, 13, "....WW.....W...."},
    {"First disabled column 7", 0, true, true, 7, "........GW......"},
    // Previous: point at 6, flat side at 10.
    {"Previous row 4", 1, false, false, 4, "..........N....."},
    {"Previous row 8", 1, false, false, 8, "......NNNNN....."},
    {"Previous column 10", 1, false, true, 10, "....NNNNNNNNN..."},
    {"Previous disabled column 11", 1, true, true, 11, "....WWWWWWWWW..."},
    {"Previous disabled row 13", 1, true, false, 13, "..........W....."},
    // Next: flat side at 7, point at 11.
    {"Next row 8", 2, false, false, 8, ".......NNNNN...."},
    {"Next row 12", 2, false, false, 12, ".......N........"},
    {"Next column 11", 2, false, true, 11, "........N......."},
    {"Next disabled row 4", 2, true, false, 4, ".......GW......."},
    {"Next disabled row 11", 2, true, false, 11, ".......GGW......"},
    {"Next disabled row 13", 2, true, false, 13, ".......W........"},
    // Last: flat side at 4, point at 8, bar at 10-11.
    {"Last row 4", 3, false, false, 4, "....N.....NN...."},
    {"Last row 8", 3, false, false, 8, "....NNNNN.NN...."},
    {"Last column 11", 3, false, true, 11, "....NNNNNNNNN..."},
    {"Last disabled row 8", 3, true, false, 8, "....GGGGGWGGW..."},
    {"Last disabled column 12", 3, true, true, 12, "....WWWWWWWWW..."},
    {"Last disabled row 13", 3, true, false, 13, "....W.....WW...."},
};

QImage Picture(int index, bool disabled) {
  return disabled ? NavigationDisabledPicture(index) : NavigationPicture(index);
}

TEST(NavigationGlyphs, ChosenRowsAndColumnsMatchTheirDescription) {
  for (const Line& line : kLines) {
    SCOPED_TRACE(line.name);
    const QImage image = Picture(line.index, line.disabled);
    EXPECT_EQ(line.column ? Column(image, line.at) : Row(image, line.at), line.pixels);
  }
}

TEST(NavigationGlyphs, EveryPictureIs16By16In24BitColourWithNothingOutsideRows4To13) {
  for (int index = 0; index < 4; ++index) {
    for (const bool disabled : {false, true}) {
      SCOPED_TRACE(std::to_string(index) + (disabled ? " disabled" : ""));
      const QImage image = Picture(index, disabled);
      EXPECT_EQ(image.size(), QSize(16, 16));
      EXPECT_EQ(image.depth(), 24);
      EXPECT_FALSE(image.hasAlphaChannel());
      for (int y : {0, 3, 14, 15}) EXPECT_EQ(Row(image, y), kEmpty) << "row " << y;
      // Only the disabled picture has its edge on row 13.
      if (!disabled) {
        EXPECT_EQ(Row(image, 13), kEmpty);
      }
      for (int x : {0, 3, 13, 15}) EXPECT_EQ(Column(image, x), kEmpty) << "column " << x;
      EXPECT_EQ(Row(image, 8).find('?'), std::string::npos);
    }
  }
}

}  // namespace
