#include "chapters/NavigationGlyphs.h"

#include <array>

namespace chapters {

namespace {

// Which pixels of the 16 x 16 square belong to the glyph.
using Shape = std::array<std::array<bool, glyphs::kSize>, glyphs::kSize>;  // [row][column]

// Every triangle and bar spans rows 4 to 12; a triangle's point is on row 8.
constexpr int kTop = 4;
constexpr int kBottom = 12;
constexpr int kMiddle = 8;

void AddBar(Shape& shape, int leftColumn) {
  for (int row = kTop; row <= kBottom; ++row) shape[row][leftColumn] = shape[row][leftColumn + 1] = true;
}

// Five columns wide: column k from the point covers the rows within k of the middle.
void AddTriangleLeft(Shape& shape, int pointColumn) {
  for (int k = 0; k <= kMiddle - kTop; ++k)
    for (int row = kMiddle - k; row <= kMiddle + k; ++row) shape[row][pointColumn + k] = true;
}

void AddTriangleRight(Shape& shape, int pointColumn) {
  for (int k = 0; k <= kMiddle - kTop; ++k)
    for (int row = kMiddle - k; row <= kMiddle + k; ++row) shape[row][pointColumn - k] = true;
}

Shape GlyphShape(int index) {
  Shape shape{};
  switch (index) {
    case 0:  // First
      AddBar(shape, 4);
      AddTriangleLeft(shape, 7);
      break;
    case 1:  // Previous
      AddTriangleLeft(shape, 6);
      break;
    case 2:  // Next
      AddTriangleRight(shape, 11);
      break;
    case 3:  // Last
      AddTriangleRight(shape, 8);
      AddBar(shape, 10);
      break;
    default:
      break;
  }
  return shape;
}

bool Inside(const Shape& shape, int row, int column) {
  return row >= 0 && column >= 0 && row < glyphs::kSize && column < glyphs::kSize && shape[row][column];
}

QImage GreenSquare() {
  QImage image(glyphs::kSize, glyphs::kSize, QImage::Format_RGB888);
  image.fill(glyphs::kMask);
  return image;
}

void Paint(QImage& image, const Shape& shape, const QColor& colour) {
  for (int row = 0; row < glyphs::kSize; ++row)
    for (int column = 0; column < glyphs::kSize; ++column)
      if (shape[row][column]) image.setPixelColor(column, row, colour);
}

}  // namespace

QImage NavigationPicture(int index) {
  QImage image = GreenSquare();
  Paint(image, GlyphShape(index), glyphs::kNavy);
  return image;
}

QImage NavigationDisabledPicture(int index) {
  const Shape shape = GlyphShape(index);
  // The edge: each pixel just outside the glyph that lies directly below or
  // directly to the right of one of its pixels.
  Shape edge{};
  for (int row = 0; row < glyphs::kSize; ++row)
    for (int column = 0; column < glyphs::kSize; ++column)
      edge[row][column] =
          !shape[row][column] && (Inside(shape, row - 1, column) || Inside(shape, row, column - 1));
  QImage image = GreenSquare();
  Paint(image, edge, glyphs::kWhite);
  Paint(image, shape, glyphs::kGrey);
  return image;
}

}  // namespace chapters
