#pragma once

#include <cstddef>
#include <string_view>

namespace data::engine {

// Walks a statement's text in pieces: plain text, what stands apart from it
// (a quoted text or name, a comment, a dollar-quoted string), and parameter
// marks. The one reading of parameters and quotes for the engines and for
// the trace, which writes a statement's values in its parameters' places.
class SqlScanner {
 public:
  struct Quoting {
    bool backticksAndBrackets = true;  // `name` and [name], as SQLite reads them
    bool dollarQuotes = true;          // $$ ... $$ and $tag$ ... $tag$, as PostgreSQL reads them
  };
  struct Piece {
    enum class Kind { Plain, Quoted, Parameter };
    Kind kind = Kind::Plain;
    std::string_view text;
    // Parameter: its number as written (?3, $3), 0 for a bare `?`.
    std::size_t number = 0;
  };

  explicit SqlScanner(std::string_view sql) noexcept : SqlScanner(sql, Quoting{}) {}
  SqlScanner(std::string_view sql, Quoting quoting) noexcept : sql_(sql), quoting_(quoting) {}

  // The next piece; false at the end of the text.
  bool Next(Piece& piece) noexcept;

 private:
  std::size_t QuotedEnd(std::size_t at) const noexcept;  // `at` when nothing quoted starts there
  std::size_t ParameterEnd(std::size_t at, std::size_t& number) const noexcept;  // likewise

  std::string_view sql_;
  Quoting quoting_;
  std::size_t at_ = 0;
};

}  // namespace data::engine
