#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// UTF-8 as a QString, malformed bytes as U+FFFD. Unlike QString::fromUtf8 it
// keeps a byte-order mark at the start, so that every piece of a text reads
// as the same characters as the whole.
QString DecodeUtf8(std::string_view utf8);
// UTF-16 units (QChars) and code points in valid UTF-8, and the byte offset
// of a UTF-16 offset, never inside a code point.
qsizetype Utf16Length(std::string_view utf8);
qsizetype CodePointCount(std::string_view utf8);
std::size_t Utf8OffsetOfUtf16(std::string_view utf8, qsizetype utf16);

// A text of many lines kept as UTF-8, the way it is appended, for a text box
// that may hold hundreds of megabytes.
//
// The bytes lie in blocks of about a megabyte, and a block is only ever begun
// at a line break, so every line lies whole in one block and no block is
// copied to make room for another. Where lines start is recorded as they are
// appended, but only at every 64th line (and at every 4 KiB for long lines):
// any other line start is a short scan away, and the index stays a small part
// of the text. Offsets in UTF-16, as Qt counts characters, are worked out only
// when asked for, and then remembered at the same marks.
//
// Offsets are bytes unless a name says UTF-16. The text is always valid
// UTF-8: malformed bytes appended become U+FFFD, as Qt reads them.
class Utf8Lines {
 public:
  Utf8Lines();

  void Clear();
  void Append(std::string_view utf8);

  // Lets a writer put bytes straight into the text: append to the string
  // that Begin gives (and only append), then call End. Nothing else may
  // change the text in between.
  std::string& BeginAppend();
  void EndAppend();

  qsizetype Size() const noexcept { return size_; }
  int LineCount() const noexcept { return lineCount_; }
  qsizetype LineStart(int line) const;
  qsizetype LineEnd(int line) const;  // just past its last shown byte, before its CR LF or LF
  std::string_view Line(int line) const;  // the bytes from LineStart to LineEnd
  int LineOf(qsizetype offset) const;
  int LongestLine() const noexcept { return longestLine_; }  // the line with the most characters

  std::string Bytes(qsizetype from, qsizetype to) const;
  QString Text(qsizetype from, qsizetype to) const;
  QString Text() const { return Text(0, size_); }

  // Code points, for moving by character and by word.
  char32_t CodePointAt(qsizetype offset) const;  // 0 at the end
  qsizetype NextCodePoint(qsizetype offset) const;
  qsizetype PreviousCodePoint(qsizetype offset) const;
  qsizetype CodePointStart(qsizetype offset) const;  // the start of the code point holding the byte

  qsizetype Utf16Size() const;
  qsizetype Utf16Of(qsizetype offset) const;
  qsizetype OffsetOfUtf16(qsizetype utf16) const;  // never inside a code point

 private:
  struct Block {
    qsizetype start = 0;
    std::string bytes;
  };
  // A line start whose place is known.
  struct Mark {
    qsizetype offset = 0;
    mutable qsizetype utf16 = -1;  // worked out when first needed
    int line = 0;
    int block = 0;
  };

  void IndexAppended(qsizetype from);
  void MakeValid(qsizetype from);
  void NoteLine(qsizetype start, qsizetype end, bool complete);
  void StartBlockIfFull();
  const Mark& MarkForLine(int line) const;
  std::size_t MarkIndexForOffset(qsizetype offset) const;
  std::size_t BlockOf(qsizetype offset) const;
  const char* Pointer(const Mark& mark, qsizetype offset) const;  // offset within the mark's block
  qsizetype NextLineStartInBlock(const Mark& mark, qsizetype from) const;
  void KnowUtf16Through(std::size_t mark) const;

  std::vector<Block> blocks_;
  std::vector<Mark> marks_;
  qsizetype size_ = 0;
  int lineCount_ = 1;
  qsizetype lastLineStart_ = 0;
  qsizetype appendFrom_ = -1;  // while a writer appends directly
  // The longest line so far, and how much of the last line has been counted.
  int longestLine_ = 0;
  qsizetype longestChars_ = 0;
  qsizetype countedTo_ = 0, countedChars_ = 0;
  mutable std::size_t utf16Known_ = 1;  // marks whose UTF-16 offset is known
};

}  // namespace ui
