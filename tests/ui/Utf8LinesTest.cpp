// The UTF-8 text of the text box against the same text held whole: random
// pieces of every size, letters of one to four bytes, line breaks of both
// kinds split anywhere, appended both ways, over several blocks of storage.
#include <gtest/gtest.h>

#include <QString>
#include <random>
#include <string>
#include <vector>

#include "ui/Utf8Lines.h"

namespace {

// The length counts letters, not bytes, and may be 0; about one piece in 150 runs to 300000. Of
// each 100 draws, 0 to 69 give a, and 70 to 79 give each longer letter twice. With long lines only
// 81 makes a break, a bare line feed, so a CRLF there comes from a lone carriage return meeting
// one, even across two pieces.
std::string RandomPiece(std::mt19937& rng, bool shortLines) {
  static const char* const kLetters[] = {"a", "\xC4\x8D", "\xC5\xA1", "\xC4\x91", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E"};
  const int length = rng() % 150 == 0 ? 300000 : static_cast<int>(rng() % (shortLines ? 40 : 3000));
  std::string piece;
  for (int i = 0; i < length; ++i) {
    const unsigned k = rng() % 100;
    if (k < 80) piece += kLetters[k < 70 ? 0 : 1 + k % 5];
    else if (k == 80) piece += '\r';
    else if (k < (shortLines ? 90u : 82u)) piece += k % 2 ? "\n" : "\r\n";
    else piece += ' ';
  }
  return piece;
}

TEST(Utf8Lines, AgreesWithTheWholeTextOverManyBlocks) {
  for (const bool shortLines : {true, false}) {
    SCOPED_TRACE(shortLines ? "short lines" : "long lines");
    std::mt19937 rng(shortLines ? 7 : 11);
    ui::Utf8Lines text;
    std::string whole;
    while (whole.size() < 3'000'000) {
      const std::string piece = RandomPiece(rng, shortLines);
      if (rng() % 2) {
        text.BeginAppend() += piece;
        text.EndAppend();
      } else {
        text.Append(piece);
      }
      whole += piece;
    }
    ASSERT_EQ(text.Size(), static_cast<qsizetype>(whole.size()));
    ASSERT_EQ(text.Text(), QString::fromStdString(whole));

    std::vector<qsizetype> starts{0};
    // A line starts after each line feed, so a text ending in one has an empty last line; a lone
    // carriage return starts none.
    for (std::size_t i = 0; i < whole.size(); ++i)
      if (whole[i] == '\n') starts.push_back(static_cast<qsizetype>(i) + 1);
    ASSERT_EQ(text.LineCount(), static_cast<int>(starts.size()));
    qsizetype mostLetters = 0;
    for (std::size_t line = 0; line < starts.size(); ++line) {
      qsizetype end = line + 1 < starts.size() ? starts[line + 1] - 1 : static_cast<qsizetype>(whole.size());
      // A carriage return right before the end is left out, on the last line too: for "a\r\nb" end
      // goes from 2 to 1. The first check keeps an empty first line from reading index -1.
      if (end > starts[line] && whole[static_cast<std::size_t>(end - 1)] == '\r') --end;
      ASSERT_EQ(text.LineStart(static_cast<int>(line)), starts[line]) << line;
      ASSERT_EQ(text.LineEnd(static_cast<int>(line)), end) << line;
      mostLetters = std::max(mostLetters, ui::CodePointCount(std::string_view(whole).substr(
                                              static_cast<std::size_t>(starts[line]),
                                              static_cast<std::size_t>(end - starts[line]))));
    }
    // Lengths are compared, not line numbers, as several lines may tie.
    EXPECT_EQ(ui::CodePointCount(text.Line(text.LongestLine())), mostLetters);

    std::vector<qsizetype> utf16(whole.size() + 1, 0);
    for (std::size_t i = 0; i < whole.size(); ++i) {
      const auto c = static_cast<unsigned char>(whole[i]);
      // Counts the UTF-16 units before each byte: a lead byte adds one, that of a four-byte letter
      // two for its surrogate pair. An "a" and such a letter give 0, 1, 3, 3, 3, 3.
      utf16[i + 1] = utf16[i] + ((c & 0xC0) != 0x80 ? 1 : 0) + (c >= 0xF0 ? 1 : 0);
    }
    ASSERT_EQ(text.Utf16Size(), utf16.back());
    for (int probe = 0; probe < 5000; ++probe) {
      const qsizetype offset = static_cast<qsizetype>(rng() % (whole.size() + 1));
      const int line = text.LineOf(offset);
      ASSERT_LE(text.LineStart(line), offset);
      if (line + 1 < text.LineCount()) {
        ASSERT_LT(offset, text.LineStart(line + 1));
      }
      // Inside a letter the table already counts the whole letter, so only a letter's start maps
      // both ways.
      const qsizetype letter = text.CodePointStart(offset);
      ASSERT_EQ(text.Utf16Of(letter), utf16[static_cast<std::size_t>(letter)]);
      ASSERT_EQ(text.OffsetOfUtf16(utf16[static_cast<std::size_t>(letter)]), letter);
    }
  }
}

}  // namespace
