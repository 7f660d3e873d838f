/*
 * Stores a growing text as UTF-8 in blocks and finds lines, characters and UTF-16 offsets in it
 * from sparse marks. Bytes enter at the end of the last block between BeginAppend and EndAppend,
 * which mends invalid sequences and then indexes the line breaks. A mark sits at a line start and
 * holds its byte offset, line number and block; lookups binary-search for the last mark at or
 * before the target and scan on from there. Blocks and marks both begin at line starts, so a scan
 * from one mark to the next never leaves its block.
 */
#include "ui/Utf8Lines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <QStringDecoder>

namespace ui {

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
// A block is closed a little before it is full, so that the next row written
// into it rarely has to move it.
constexpr std::size_t kBlockFill = kBlockBytes - (std::size_t{64} << 10);
// A new mark is due after this many lines or bytes, whichever comes first, so LineStart steps over
// at most 63 lines.
constexpr int kMarkLines = 64;
constexpr qsizetype kMarkBytes = 4096;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

std::uint64_t Word(const unsigned char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Counts, over bytes, those that begin a code point and those that need a
// second UTF-16 unit; eight plain ASCII bytes at a time.
template <bool withSurrogates>
qsizetype CountUnits(std::string_view utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  qsizetype n = 0;
  while (p < end) {
    if (end - p >= 8 && (Word(p) & kHighBits) == 0) {
      n += 8;
      p += 8;
      continue;
    }
    // A four-byte character has one lead and three continuation bytes, so it counts 1 here and 1
    // more below when surrogates are wanted: 2 units, as in UTF-16.
    n += IsContinuation(*p) ? 0 : 1;
    if (withSurrogates && *p >= 0xF0) ++n;
    ++p;
  }
  return n;
}

// The strict form Qt's decoder accepts: no overlong forms, no
// surrogates, nothing past U+10FFFF, no cut-off sequence.
bool IsValidUtf8(std::string_view utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    if (end - p >= 8 && (Word(p) & kHighBits) == 0) {
      p += 8;
      continue;
    }
    const unsigned c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int more = 0;
    // Only the second byte's range depends on the lead: E0 80 and F0 80 would be overlong, ED A0 a
    // surrogate and F4 90 past U+10FFFF. C0, C1 and F5 upward begin nothing valid.
    unsigned low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (end - p <= more || p[1] < low || p[1] > high) return false;
    for (int i = 2; i <= more; ++i)
      if (!IsContinuation(p[i])) return false;
    p += more + 1;
  }
  return true;
}

}  // namespace

QString DecodeUtf8(std::string_view utf8) {
  // Stateless makes a cut-off sequence at the end an error at once instead of waiting for more
  // bytes; ConvertInitialBom keeps a leading U+FEFF, which would otherwise be dropped and shift
  // the offsets.
  QStringDecoder decoder(QStringConverter::Utf8,
                         QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  return decoder(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

qsizetype Utf16Length(std::string_view utf8) { return CountUnits<true>(utf8); }

qsizetype CodePointCount(std::string_view utf8) { return CountUnits<false>(utf8); }

std::size_t Utf8OffsetOfUtf16(std::string_view utf8, qsizetype utf16) {
  std::size_t at = 0;
  qsizetype units = 0;
  while (at < utf8.size()) {
    const int length = SequenceLength(static_cast<unsigned char>(utf8[at]));
    const int need = length == 4 ? 2 : 1;
    // Stops before a character that would pass the target, so an offset between two surrogates
    // falls back to the character's start: in a, U+1F600, b, offset 2 gives byte 1.
    if (units + need > utf16) break;
    units += need;
    at += static_cast<std::size_t>(length);
  }
  return std::min(at, utf8.size());
}

Utf8Lines::Utf8Lines() { Clear(); }

void Utf8Lines::Clear() {
  blocks_ = {};
  blocks_.emplace_back();
  marks_ = {};
  // The searches below take the entry before the one upper_bound finds, so a first block and a
  // first mark at 0 must exist even for an empty text. This mark's UTF-16 offset is 0, hence
  // utf16Known_ starts at 1.
  marks_.push_back(Mark{0, 0, 0, 0});
  size_ = 0;
  lineCount_ = 1;
  lastLineStart_ = 0;
  appendFrom_ = -1;
  longestLine_ = 0;
  longestChars_ = 0;
  countedTo_ = countedChars_ = 0;
  utf16Known_ = 1;
}

void Utf8Lines::Append(std::string_view utf8) {
  if (utf8.empty()) return;
  BeginAppend().append(utf8);
  EndAppend();
}

// The reference is good only until a block is added or the text cleared. The caller may only
// append to it and must then call EndAppend, since size_ and the marks lag behind until then.
std::string& Utf8Lines::BeginAppend() {
  StartBlockIfFull();
  appendFrom_ = size_;
  return blocks_.back().bytes;
}

void Utf8Lines::EndAppend() {
  const qsizetype from = appendFrom_;
  appendFrom_ = -1;
  const Block& last = blocks_.back();
  size_ = last.start + static_cast<qsizetype>(last.bytes.size());
  if (from < 0 || size_ <= from) return;
  // Mending comes first because it can change the length, and marks placed earlier would point at
  // the wrong bytes. Each append is checked alone, so a character must not be split between two.
  MakeValid(from);
  IndexAppended(from);
}

// A new block begins only where a line does, so that no line is ever split.
void Utf8Lines::StartBlockIfFull() {
  const Block& last = blocks_.back();
  if (last.bytes.size() < kBlockFill || last.bytes.back() != '\n') return;
  blocks_.push_back(Block{size_, {}});
  blocks_.back().bytes.reserve(kBlockBytes);
  const int block = static_cast<int>(blocks_.size()) - 1;
  // Lookups reach bytes through a mark's block, so each block needs a mark at its start. One
  // already at this offset was made for the block before and is moved over; otherwise one is
  // added, with -1 for a UTF-16 offset not yet counted.
  if (marks_.back().offset == size_) marks_.back().block = block;
  else marks_.push_back(Mark{size_, -1, lineCount_ - 1, block});
}

void Utf8Lines::MakeValid(qsizetype from) {
  Block& last = blocks_.back();
  const auto local = static_cast<std::size_t>(from - last.start);
  const std::string_view added(last.bytes.data() + local, last.bytes.size() - local);
  if (IsValidUtf8(added)) return;
  const QByteArray mended = DecodeUtf8(added).toUtf8();
  last.bytes.replace(local, std::string::npos, mended.constData(), static_cast<std::size_t>(mended.size()));
  size_ = last.start + static_cast<qsizetype>(last.bytes.size());
}

// One pass over what was appended: each line break found is a line start,
// marked when the last mark lies far enough back.
void Utf8Lines::IndexAppended(qsizetype from) {
  const Block& last = blocks_.back();
  const char* data = last.bytes.data();
  const int block = static_cast<int>(blocks_.size()) - 1;
  qsizetype at = from;
  while (at < size_) {
    const void* found = std::memchr(data + (at - last.start), '\n', static_cast<std::size_t>(size_ - at));
    if (!found) break;
    const qsizetype lineFeed = last.start + (static_cast<const char*>(found) - data);
    // NoteLine takes lineCount_ - 1 as the number of the line just ended, so it must run before
    // the count goes up.
    NoteLine(lastLineStart_, lineFeed, true);
    lastLineStart_ = lineFeed + 1;
    ++lineCount_;
    const Mark& mark = marks_.back();
    if (lineCount_ - 1 - mark.line >= kMarkLines || lastLineStart_ - mark.offset >= kMarkBytes)
      marks_.push_back(Mark{lastLineStart_, -1, lineCount_ - 1, block});
    at = lineFeed + 1;
  }
  NoteLine(lastLineStart_, size_, false);
}

// Keeps the longest line known. A line's characters never outnumber its
// bytes, so only a line with more bytes than the longest has characters is
// counted, and the last line only as far as it was not counted before.
void Utf8Lines::NoteLine(qsizetype start, qsizetype end, bool complete) {
  const Block& last = blocks_.back();
  if (end - start > longestChars_) {
    // With a longest line of 10, an unfinished line of 13 ASCII bytes is counted whole; 3 more
    // bytes then add 3, giving 16, without a second look at the 13.
    if (countedTo_ < start) countedTo_ = start, countedChars_ = 0;
    countedChars_ += CodePointCount(
        std::string_view(last.bytes.data() + (countedTo_ - last.start), static_cast<std::size_t>(end - countedTo_)));
    countedTo_ = end;
    const bool carriageReturn = end > start && last.bytes[static_cast<std::size_t>(end - 1 - last.start)] == '\r';
    // A trailing CR is left out here but stays in countedChars_, because more text may follow it
    // in a line still growing, and then it counts as a character.
    const qsizetype shown = countedChars_ - (carriageReturn ? 1 : 0);
    if (shown > longestChars_) {
      longestChars_ = shown;
      longestLine_ = lineCount_ - 1;
    }
  }
  if (complete) countedTo_ = end + 1, countedChars_ = 0;
}

// --- finding lines ---

const Utf8Lines::Mark& Utf8Lines::MarkForLine(int line) const {
  const auto after =
      std::upper_bound(marks_.begin(), marks_.end(), line, [](int l, const Mark& m) { return l < m.line; });
  return *(after - 1);
}

std::size_t Utf8Lines::MarkIndexForOffset(qsizetype offset) const {
  const auto after = std::upper_bound(marks_.begin(), marks_.end(), offset,
                                      [](qsizetype o, const Mark& m) { return o < m.offset; });
  return static_cast<std::size_t>(after - marks_.begin()) - 1;
}

std::size_t Utf8Lines::BlockOf(qsizetype offset) const {
  const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), offset,
                                      [](qsizetype o, const Block& b) { return o < b.start; });
  return static_cast<std::size_t>(after - blocks_.begin()) - 1;
}

const char* Utf8Lines::Pointer(const Mark& mark, qsizetype offset) const {
  const Block& b = blocks_[static_cast<std::size_t>(mark.block)];
  return b.bytes.data() + (offset - b.start);
}

qsizetype Utf8Lines::NextLineStartInBlock(const Mark& mark, qsizetype from) const {
  const Block& b = blocks_[static_cast<std::size_t>(mark.block)];
  const qsizetype end = b.start + static_cast<qsizetype>(b.bytes.size());
  const void* found = std::memchr(Pointer(mark, from), '\n', static_cast<std::size_t>(end - from));
  return found ? b.start + (static_cast<const char*>(found) - b.bytes.data()) + 1 : end;
}

qsizetype Utf8Lines::LineStart(int line) const {
  line = std::clamp(line, 0, lineCount_ - 1);
  const Mark& mark = MarkForLine(line);
  qsizetype at = mark.offset;
  for (int l = mark.line; l < line; ++l) at = NextLineStartInBlock(mark, at);
  return at;
}

qsizetype Utf8Lines::LineEnd(int line) const {
  line = std::clamp(line, 0, lineCount_ - 1);
  const qsizetype start = LineStart(line);
  qsizetype end = size_;
  if (line + 1 < lineCount_) {
    // The next line's start is marked, or lies within the short stretch after this line's mark.
    const Mark& next = MarkForLine(line + 1);
    // One back from the next line's start is this line's LF. For ab CR LF cd the next line starts
    // at 4, so end is 3, then 2 once the CR is dropped.
    end = (next.line == line + 1 ? next.offset : NextLineStartInBlock(next, start)) - 1;
  }
  if (end > start && *Pointer(MarkForLine(line), end - 1) == '\r') --end;
  return end;
}

// The view points into the block's own bytes and is good only until the text changes.
std::string_view Utf8Lines::Line(int line) const {
  const qsizetype start = LineStart(line), end = LineEnd(line);
  return {Pointer(MarkForLine(line), start), static_cast<std::size_t>(end - start)};
}

int Utf8Lines::LineOf(qsizetype offset) const {
  offset = std::clamp<qsizetype>(offset, 0, size_);
  const Mark& mark = marks_[MarkIndexForOffset(offset)];
  int line = mark.line;
  const char* at = Pointer(mark, mark.offset);
  const char* end = Pointer(mark, offset);
  while (at < end) {
    const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
    if (!found) break;
    ++line;
    at = static_cast<const char*>(found) + 1;
  }
  return line;
}

// --- bytes and characters ---

std::string Utf8Lines::Bytes(qsizetype from, qsizetype to) const {
  from = std::clamp<qsizetype>(from, 0, size_);
  to = std::clamp<qsizetype>(to, from, size_);
  std::string out;
  out.reserve(static_cast<std::size_t>(to - from));
  for (std::size_t b = BlockOf(from); b < blocks_.size() && blocks_[b].start < to; ++b) {
    const Block& block = blocks_[b];
    const qsizetype begin = std::max(from, block.start);
    const qsizetype end = std::min(to, block.start + static_cast<qsizetype>(block.bytes.size()));
    out.append(block.bytes, static_cast<std::size_t>(begin - block.start), static_cast<std::size_t>(end - begin));
  }
  return out;
}

// Block by block: a block ends at a line break, so never inside a character.
QString Utf8Lines::Text(qsizetype from, qsizetype to) const {
  from = std::clamp<qsizetype>(from, 0, size_);
  to = std::clamp<qsizetype>(to, from, size_);
  QString out;
  for (std::size_t b = BlockOf(from); b < blocks_.size() && blocks_[b].start < to; ++b) {
    const Block& block = blocks_[b];
    const qsizetype begin = std::max(from, block.start);
    const qsizetype end = std::min(to, block.start + static_cast<qsizetype>(block.bytes.size()));
    out += DecodeUtf8(std::string_view(block.bytes.data() + (begin - block.start), static_cast<std::size_t>(end - begin)));
  }
  return out;
}

char32_t Utf8Lines::CodePointAt(qsizetype offset) const {
  if (offset < 0 || offset >= size_) return 0;
  const Block& block = blocks_[BlockOf(offset)];
  const auto* p = reinterpret_cast<const unsigned char*>(block.bytes.data()) + (offset - block.start);
  const int length = SequenceLength(*p);
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  // The lead's mask is picked by length, then each continuation byte adds six bits: C3 A9 gives 3,
  // then 3 * 64 + 0x29 = 0xE9.
  char32_t c = *p & kLeadBits[length];
  for (int i = 1; i < length; ++i) c = (c << 6) | (p[i] & 0x3F);
  return c;
}

qsizetype Utf8Lines::NextCodePoint(qsizetype offset) const {
  if (offset >= size_) return size_;
  const Block& block = blocks_[BlockOf(offset)];
  const auto lead = static_cast<unsigned char>(block.bytes[static_cast<std::size_t>(offset - block.start)]);
  // Relies on the offset being at a character's start; a continuation byte would be measured as if
  // it were a lead.
  return std::min(size_, offset + SequenceLength(lead));
}

qsizetype Utf8Lines::PreviousCodePoint(qsizetype offset) const {
  if (offset <= 0) return 0;
  return CodePointStart(std::min(offset, size_) - 1);
}

qsizetype Utf8Lines::CodePointStart(qsizetype offset) const {
  offset = std::clamp<qsizetype>(offset, 0, size_);
  if (offset == size_) return offset;
  const Block& block = blocks_[BlockOf(offset)];
  // A character never crosses a block, so the walk back can stop at the block's start.
  while (offset > block.start &&
         IsContinuation(static_cast<unsigned char>(block.bytes[static_cast<std::size_t>(offset - block.start)])))
    --offset;
  return offset;
}

// --- UTF-16 offsets ---

void Utf8Lines::KnowUtf16Through(std::size_t mark) const {
  // UTF-16 offsets are counted on first need and in order, each from the mark before. Text is only
  // added at the end, so a counted mark stays right and is not counted again.
  for (; utf16Known_ <= mark && utf16Known_ < marks_.size(); ++utf16Known_) {
    const Mark& before = marks_[utf16Known_ - 1];
    const Mark& here = marks_[utf16Known_];
    here.utf16 = before.utf16 + Utf16Length(std::string_view(Pointer(before, before.offset),
                                                             static_cast<std::size_t>(here.offset - before.offset)));
  }
}

qsizetype Utf8Lines::Utf16Of(qsizetype offset) const {
  offset = std::clamp<qsizetype>(offset, 0, size_);
  const std::size_t index = MarkIndexForOffset(offset);
  KnowUtf16Through(index);
  const Mark& mark = marks_[index];
  return mark.utf16 +
         Utf16Length(std::string_view(Pointer(mark, mark.offset), static_cast<std::size_t>(offset - mark.offset)));
}

qsizetype Utf8Lines::Utf16Size() const { return Utf16Of(size_); }

qsizetype Utf8Lines::OffsetOfUtf16(qsizetype utf16) const {
  if (utf16 <= 0) return 0;
  if (utf16 >= Utf16Size()) return size_;  // every mark's UTF-16 offset is known from here on
  // Marks not yet counted hold -1 and would break the ascending order this search relies on, so
  // Utf16Size has to run first.
  const auto after = std::upper_bound(marks_.begin(), marks_.end(), utf16,
                                      [](qsizetype u, const Mark& m) { return u < m.utf16; });
  const Mark& mark = *(after - 1);
  const qsizetype stretchEnd = after == marks_.end() ? size_ : after->offset;
  const std::string_view stretch(Pointer(mark, mark.offset), static_cast<std::size_t>(stretchEnd - mark.offset));
  return mark.offset + static_cast<qsizetype>(Utf8OffsetOfUtf16(stretch, utf16 - mark.utf16));
}

}  // namespace ui
