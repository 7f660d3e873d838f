// Draws the About dialog's three pictures and writes them in their own file
// formats: the 16-colour icon (.ico), the banner (.gif) and the hand pointer
// (.cur, hot spot at the tip of the finger). Run by hand when a picture is to
// change; the build only reads the files it wrote:
//   cmake --build <dir> --target about_pictures && <dir>/about/about_pictures about/pictures
// The build itself runs it with --icon for the icon theme's PNG files.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& out, unsigned v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

bool Save(const QString& path, const Bytes& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  return file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
         static_cast<qint64>(bytes.size());
}

int Distance(QRgb a, QRgb b) {
  const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
  return dr * dr + dg * dg + db * db;
}

int Nearest(QRgb colour, const std::vector<QRgb>& palette) {
  int best = 0;
  for (int i = 1; i < static_cast<int>(palette.size()); ++i)
    if (Distance(colour, palette[i]) < Distance(colour, palette[best])) best = i;
  return best;
}

// ---- GIF: a palette of up to 256 colours and LZW-packed pixel indices ----

// Median cut: split the box of colours with the widest channel at its median
// until there are `count` boxes; each box gives its mean colour.
std::vector<QRgb> MedianCut(const QImage& image, int count) {
  std::vector<QRgb> pixels;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) pixels.push_back(image.pixel(x, y) | 0xFF000000u);
  std::vector<std::vector<QRgb>> boxes{pixels};
  auto channel = [](QRgb c, int ch) { return ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c); };
  auto widest = [&](const std::vector<QRgb>& box, int& range) {
    int best = 0;
    range = -1;
    for (int ch = 0; ch < 3; ++ch) {
      int lo = 255, hi = 0;
      for (QRgb c : box) lo = std::min(lo, channel(c, ch)), hi = std::max(hi, channel(c, ch));
      if (hi - lo > range) range = hi - lo, best = ch;
    }
    return best;
  };
  while (static_cast<int>(boxes.size()) < count) {
    int split = -1, splitRange = 0, splitChannel = 0;
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
      int range = 0;
      const int ch = widest(boxes[i], range);
      if (range > splitRange) split = i, splitRange = range, splitChannel = ch;
    }
    if (split < 0) break;  // every box holds one colour
    auto& box = boxes[split];
    std::sort(box.begin(), box.end(), [&](QRgb a, QRgb b) { return channel(a, splitChannel) < channel(b, splitChannel); });
    std::vector<QRgb> upper(box.begin() + box.size() / 2, box.end());
    box.resize(box.size() / 2);
    boxes.push_back(std::move(upper));
  }
  std::vector<QRgb> palette;
  for (const auto& box : boxes) {
    long r = 0, g = 0, b = 0;
    for (QRgb c : box) r += qRed(c), g += qGreen(c), b += qBlue(c);
    const long n = static_cast<long>(box.size());
    palette.push_back(qRgb(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)));
  }
  return palette;
}

class BitWriter {
 public:
  void Write(unsigned code, int width) {
    accumulator_ |= static_cast<std::uint32_t>(code) << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      bytes_.push_back(accumulator_ & 0xFF);
      accumulator_ >>= 8;
      bits_ -= 8;
    }
  }
  Bytes Finish() {
    if (bits_ > 0) bytes_.push_back(accumulator_ & 0xFF);
    return bytes_;
  }

 private:
  Bytes bytes_;
  std::uint32_t accumulator_ = 0;
  int bits_ = 0;
};

Bytes Lzw(const std::vector<std::uint8_t>& indices, int minCodeSize) {
  const unsigned clear = 1u << minCodeSize, end = clear + 1;
  std::map<std::uint32_t, unsigned> table;  // (prefix code << 8 | index) -> code
  int width = minCodeSize + 1;
  unsigned last = end;  // the highest code in use
  BitWriter out;
  out.Write(clear, width);
  unsigned prefix = indices.front();
  for (std::size_t i = 1; i < indices.size(); ++i) {
    const std::uint32_t key = (prefix << 8) | indices[i];
    if (const auto found = table.find(key); found != table.end()) {
      prefix = found->second;
      continue;
    }
    out.Write(prefix, width);
    table[key] = ++last;
    if (last >= (1u << width)) ++width;
    if (last == 4095) {  // the table is full: start afresh
      out.Write(clear, width);
      table.clear();
      width = minCodeSize + 1;
      last = end;
    }
    prefix = indices[i];
  }
  out.Write(prefix, width);
  out.Write(clear, width);
  out.Write(end, minCodeSize + 1);
  return out.Finish();
}

Bytes Gif(const QImage& image) {
  const std::vector<QRgb> palette = MedianCut(image, 256);
  int bits = 1;
  while ((1 << bits) < static_cast<int>(palette.size())) ++bits;
  std::vector<std::uint8_t> indices;
  std::map<QRgb, int> nearest;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y) | 0xFF000000u;
      auto it = nearest.find(c);
      if (it == nearest.end()) it = nearest.emplace(c, Nearest(c, palette)).first;
      indices.push_back(static_cast<std::uint8_t>(it->second));
    }
  Bytes out{'G', 'I', 'F', '8', '9', 'a'};
  Put16(out, image.width());
  Put16(out, image.height());
  out.push_back(0x80 | 0x70 | (bits - 1));  // a global colour table of 2^bits entries
  out.push_back(0);                         // background colour
  out.push_back(0);                         // square pixels
  for (int i = 0; i < (1 << bits); ++i) {
    const QRgb c = i < static_cast<int>(palette.size()) ? palette[i] : qRgb(0, 0, 0);
    out.insert(out.end(), {static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                           static_cast<std::uint8_t>(qBlue(c))});
  }
  out.push_back(0x2C);  // the one image
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, image.width());
  Put16(out, image.height());
  out.push_back(0);
  const int minCodeSize = std::max(2, bits);
  out.push_back(static_cast<std::uint8_t>(minCodeSize));
  const Bytes packed = Lzw(indices, minCodeSize);
  for (std::size_t at = 0; at < packed.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, packed.size() - at);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), packed.begin() + static_cast<long>(at), packed.begin() + static_cast<long>(at + n));
  }
  out.push_back(0);
  out.push_back(0x3B);
  return out;
}

// ---- ICO and CUR: one bitmap with an AND mask ----

// `indices` per pixel, -1 for transparent; rows top first.
Bytes IconFile(int type, int size, const std::vector<QRgb>& palette, int bitCount,
               const std::vector<std::vector<int>>& indices, int hotX, int hotY) {
  const int xorStride = ((size * bitCount + 31) / 32) * 4;
  const int andStride = ((size + 31) / 32) * 4;
  Bytes bitmap;
  Put32(bitmap, 40);
  Put32(bitmap, size);
  Put32(bitmap, size * 2);  // the colour bitmap and the mask
  Put16(bitmap, 1);
  Put16(bitmap, bitCount);
  Put32(bitmap, 0);
  Put32(bitmap, (xorStride + andStride) * size);
  Put32(bitmap, 0);
  Put32(bitmap, 0);
  Put32(bitmap, static_cast<std::uint32_t>(palette.size()));
  Put32(bitmap, 0);
  for (QRgb c : palette) bitmap.insert(bitmap.end(), {static_cast<std::uint8_t>(qBlue(c)), static_cast<std::uint8_t>(qGreen(c)), static_cast<std::uint8_t>(qRed(c)), 0});
  for (int y = size - 1; y >= 0; --y) {  // bottom row first
    Bytes row(xorStride, 0);
    for (int x = 0; x < size; ++x) {
      const int index = std::max(0, indices[y][x]);
      const int bit = x * bitCount;
      row[bit / 8] |= static_cast<std::uint8_t>(index << (8 - bitCount - bit % 8));
    }
    bitmap.insert(bitmap.end(), row.begin(), row.end());
  }
  for (int y = size - 1; y >= 0; --y) {
    Bytes row(andStride, 0);
    for (int x = 0; x < size; ++x)
      if (indices[y][x] < 0) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    bitmap.insert(bitmap.end(), row.begin(), row.end());
  }
  Bytes out;
  Put16(out, 0);
  Put16(out, type);  // 1 icon, 2 cursor
  Put16(out, 1);
  out.push_back(static_cast<std::uint8_t>(size));
  out.push_back(static_cast<std::uint8_t>(size));
  out.push_back(bitCount == 4 ? 16 : bitCount == 1 ? 2 : 0);
  out.push_back(0);
  Put16(out, type == 2 ? hotX : 1);         // planes, or the hot spot's x for a cursor
  Put16(out, type == 2 ? hotY : bitCount);  // bits per pixel, or the hot spot's y
  Put32(out, static_cast<std::uint32_t>(bitmap.size()));
  Put32(out, 22);
  out.insert(out.end(), bitmap.begin(), bitmap.end());
  return out;
}

// The sixteen colours every display has.
const std::vector<QRgb> kSixteen = {
    qRgb(0, 0, 0),     qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),   qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0), qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),   qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};

// ---- the pictures ----

// Three stacked disks: the program's sign for a database.
void DrawDatabase(QPainter& p, QRectF box, QColor side, QColor top, QColor edge) {
  const double h = box.height() / 3.6, ry = h * 0.45;
  p.setPen(QPen(edge, std::max(1.0, box.width() / 24)));
  for (int disk = 2; disk >= 0; --disk) {
    const double y = box.top() + ry + disk * h;
    QPainterPath body;
    body.moveTo(box.left(), y);
    body.lineTo(box.left(), y + h);
    body.arcTo(QRectF(box.left(), y + h - ry, box.width(), 2 * ry), 180, 180);
    body.lineTo(box.right(), y);
    body.closeSubpath();
    p.setBrush(side);
    p.drawPath(body);
    p.setBrush(top);
    p.drawEllipse(QRectF(box.left(), y - ry, box.width(), 2 * ry));
  }
}

// The database sign in sixteen colours, pixel by pixel: K black outline,
// C cyan top, T teal side.
const char* const kIconDatabase[] = {
    "..KKKKKKKK..",  //
    ".KCCCCCCCCK.",  //
    "KCCCCCCCCCCK",  //
    "KKCCCCCCCCKK",  //
    "KTKKKKKKKKTK",  //
    "KTTTTTTTTTTK",  //
    "KTTTTTTTTTTK",  //
    "KTTTTTTTTTTK",  //
    "KKTTTTTTTTKK",  //
    "KTKKKKKKKKTK",  //
    "KTTTTTTTTTTK",  //
    "KTTTTTTTTTTK",  //
    "KTTTTTTTTTTK",  //
    "KKTTTTTTTTKK",  //
    "KTKKKKKKKKTK",  //
    "KTTTTTTTTTTK",  //
    "KTTTTTTTTTTK",  //
    ".KTTTTTTTTK.",  //
    "..KKKKKKKK..",  //
};

QImage IconDrawing() {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);  // no smoothing: sixteen colours cannot blend
  p.setPen(QPen(QColor(0, 0, 0), 1));
  p.setBrush(QColor(0, 0, 128));
  p.drawRoundedRect(QRect(1, 1, 29, 29), 5, 5);
  QFont font("Liberation Serif");
  font.setPixelSize(26);
  font.setBold(true);
  font.setStyleStrategy(QFont::NoAntialias);
  p.setFont(font);
  p.setPen(QColor(255, 255, 0));
  p.drawText(QRect(2, 1, 17, 30), Qt::AlignCenter, "T");
  p.end();
  const std::map<char, QRgb> colours = {{'K', qRgb(0, 0, 0)}, {'C', qRgb(0, 255, 255)}, {'T', qRgb(0, 128, 128)}};
  for (int y = 0; y < static_cast<int>(std::size(kIconDatabase)); ++y)
    for (int x = 0; kIconDatabase[y][x] != '\0'; ++x)
      if (kIconDatabase[y][x] != '.') image.setPixel(17 + x, 8 + y, colours.at(kIconDatabase[y][x]));
  return image;
}

// The icon's design drawn smooth at any size, for the desktop's icon theme:
// the same rounded square, letter and database sign as the 32-pixel
// drawing above, laid out on its 32-unit grid and scaled. At 32 pixels it
// is that drawing itself, the icon every window carries.
QImage IconDrawing(int size) {
  if (size == 32) return IconDrawing();
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const double scale = size / 32.0;
  p.scale(scale, scale);
  p.setPen(QPen(QColor(0, 0, 0), std::max(1.0, 1 / scale)));  // never thinner than a pixel
  p.setBrush(QColor(0, 0, 128));
  p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 5, 5);
  QFont font("Liberation Serif");
  font.setPixelSize(26);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(255, 255, 0));
  p.drawText(QRectF(2, 1, 17, 30), Qt::AlignCenter, "T");
  DrawDatabase(p, QRectF(17.5, 8, 11, 18.5), QColor(0, 128, 128), QColor(0, 255, 255), QColor(0, 0, 0));
  return image;
}

QImage BannerDrawing() {
  QImage image(525, 60, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  QLinearGradient sky(0, 0, 525, 0);
  sky.setColorAt(0, QColor(16, 36, 96));
  sky.setColorAt(1, QColor(20, 120, 140));
  p.fillRect(image.rect(), sky);
  p.fillRect(QRect(0, 54, 525, 6), QColor(240, 200, 60));
  DrawDatabase(p, QRectF(18, 6, 34, 44), QColor(40, 150, 170), QColor(150, 230, 240), QColor(230, 250, 255));
  QFont title("Liberation Sans");
  title.setPixelSize(40);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRect(72, 2, 260, 50), Qt::AlignLeft | Qt::AlignVCenter, "Tralmona");
  QFont line("Liberation Sans");
  line.setPixelSize(19);
  p.setFont(line);
  p.setPen(QColor(220, 240, 250));
  p.drawText(QRect(262, 4, 255, 48), Qt::AlignRight | Qt::AlignVCenter, "ADO Sample application");
  return image;
}

// The hand pointer: X outline, o inside; the fingertip's left edge is (6, 0).
const char* const kHand[] = {
    "......XX..........",   //
    ".....XooX.........",   //
    ".....XooX.........",   //
    ".....XooX.........",   //
    ".....XooX.........",   //
    ".....XooXXX.......",   //
    ".....XooXooXXX....",   //
    ".....XooXooXooXXX.",   //
    ".....XooXooXooXooX",   //
    ".XX..XooXooXooXooX",   //
    "XooX.XoooooooooooX",   //
    "XoooXXoooooooooooX",   //
    ".XoooooooooooooooX",   //
    "..XooooooooooooooX",   //
    "..XoooooooooooooX.",   //
    "...XooooooooooooX.",   //
    "...XoooooooooooX..",   //
    "....XooooooooooX..",   //
    ".....XoooooooooX..",   //
    ".....XoooooooooX..",   //
    ".....XXXXXXXXXXX..",   //
};

std::vector<std::vector<int>> HandIndices() {
  std::vector<std::vector<int>> rows(32, std::vector<int>(32, -1));
  for (int y = 0; y < static_cast<int>(std::size(kHand)); ++y)
    for (int x = 0; kHand[y][x] != '\0'; ++x)
      if (kHand[y][x] != '.') rows[y][x] = kHand[y][x] == 'X' ? 0 : 1;
  return rows;
}

std::vector<std::vector<int>> Indexed(const QImage& image, const std::vector<QRgb>& palette) {
  std::vector<std::vector<int>> rows(image.height(), std::vector<int>(image.width(), -1));
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) >= 128) rows[y][x] = Nearest(image.pixel(x, y), palette);
  return rows;
}

}  // namespace

// `--icon <size> <file.png>`: the program's icon for the desktop's icon
// theme, which the build draws at every size the theme wants.
int WriteIconPng(const char* sizeText, const char* file) {
  const int size = std::atoi(sizeText);
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "icon size %s is not between 16 and 1024 pixels\n", sizeText);
    return 1;
  }
  if (!IconDrawing(size).save(QString::fromLocal8Bit(file), "PNG")) {
    std::fprintf(stderr, "cannot write the icon %s\n", file);
    return 1;
  }
  return 0;
}

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc == 4 && std::strcmp(argv[1], "--icon") == 0) return WriteIconPng(argv[2], argv[3]);
  const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("."));
  const bool ok =
      Save(out.filePath("icon.ico"), IconFile(1, 32, kSixteen, 4, Indexed(IconDrawing(), kSixteen), 0, 0)) &&
      Save(out.filePath("banner.gif"), Gif(BannerDrawing())) &&
      Save(out.filePath("pointer.cur"),
           IconFile(2, 32, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, 1, HandIndices(), 6, 0));
  if (!ok) std::fprintf(stderr, "cannot write the pictures into %s\n", qPrintable(out.absolutePath()));
  return ok ? 0 : 1;
}
