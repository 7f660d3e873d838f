/*
 * Answers questions about a statement from its text alone, without asking the server. The
 * functions walk the pieces that SqlScanner yields, so that semicolons and marks inside quotes or
 * comments are not taken for SQL. FirstWord, ReadsOnly and CallsChangingFunction work on a
 * lower-case copy with those parts blanked out.
 */
#include "data/engine/postgres/PostgresSql.h"

#include <algorithm>
#include <cctype>

#include "data/engine/SqlScanner.h"

namespace data::engine::postgres {

namespace {

constexpr SqlScanner::Quoting kServerQuoting{false, true};
using Piece = SqlScanner::Piece;

// The text without its quoted parts and comments, in lower case.
std::string Unquoted(std::string_view s) {
  std::string out;
  SqlScanner scanner(s, kServerQuoting);
  for (Piece piece; scanner.Next(piece);) {
    if (piece.kind == Piece::Kind::Quoted) {
      out += ' ';
      continue;
    }
    for (char c : piece.text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// Finds whole words only: "into" is not found in "pinto" or "into_log", and the search goes on
// behind such a place.
bool HasWord(const std::string& text, std::string_view word) {
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool startsWord = at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_');
    const std::size_t after = at + word.size();
    const bool endsWord =
        after >= text.size() || !(std::isalnum(static_cast<unsigned char>(text[after])) || text[after] == '_');
    if (startsWord && endsWord) return true;
  }
  return false;
}

}  // namespace

std::string_view FirstStatement(std::string_view sql, std::string_view* rest) {
  SqlScanner scanner(sql, kServerQuoting);
  for (Piece piece; scanner.Next(piece);) {
    if (piece.kind != Piece::Kind::Plain) continue;
    if (const std::size_t semicolon = piece.text.find(';'); semicolon != std::string_view::npos) {
      // The piece is a view into sql, so the distance of the pointers is its offset. For "select
      // 1; select 2" this gives 8: the statement is "select 1" and the rest " select 2".
      const std::size_t at = static_cast<std::size_t>(piece.text.data() - sql.data()) + semicolon;
      if (rest) *rest = sql.substr(at + 1);
      return sql.substr(0, at);
    }
  }
  if (rest) *rest = std::string_view();
  return sql;
}

bool HoldsNoStatement(std::string_view sql) {
  SqlScanner scanner(sql, kServerQuoting);
  for (Piece piece; scanner.Next(piece);) {
    // The scanner gives comments the same kind as quoted text; the first character tells them
    // apart. A lone ';' is neither blank nor comment and counts as content.
    const bool comment = piece.kind == Piece::Kind::Quoted && (piece.text[0] == '-' || piece.text[0] == '/');
    if (comment) continue;
    if (piece.kind != Piece::Kind::Plain || piece.text.find_first_not_of(" \t\r\n") != std::string_view::npos)
      return false;
  }
  return true;
}

// The layer's marks become the server's; a `$N` already there stays as written.
std::string NumberedParameters(std::string_view sql, int& parameters) {
  std::string out;
  out.reserve(sql.size() + 8);
  parameters = 0;
  std::size_t next = 1;
  SqlScanner scanner(sql, kServerQuoting);
  for (Piece piece; scanner.Next(piece);) {
    if (piece.kind != Piece::Kind::Parameter || piece.text[0] != '?') {
      out.append(piece.text);
      continue;
    }
    // A plain mark takes the number after the last one used: "? ?5 ?" becomes "$1 $5 $6", and
    // parameters is 6. The upper bound keeps a huge written number within an int.
    const std::size_t number = piece.number == 0 && piece.text.size() == 1 ? next : std::min<std::size_t>(piece.number, 65536);
    next = number + 1;
    if (static_cast<int>(number) > parameters) parameters = static_cast<int>(number);
    out += '$' + std::to_string(number);
  }
  return out;
}

std::string FirstWord(std::string_view sql) {
  const std::string text = Unquoted(sql);
  // Opening parentheses are skipped too, so "(SELECT 1)" gives "select".
  std::size_t start = text.find_first_not_of(" \t\r\n(");
  if (start == std::string::npos) return {};
  std::size_t end = start;
  while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) ++end;
  return text.substr(start, end - start);
}

bool ReadsOnly(std::string_view sql) {
  const std::string word = FirstWord(sql);
  if (word == "select" || word == "values" || word == "table") {
    const std::string text = Unquoted(sql);
    return !HasWord(text, "into");  // SELECT ... INTO makes a table
  }
  // A WITH may change rows in an inner query as well as in its last one, so the verbs are sought
  // in the whole text. A FOR UPDATE at its end counts as changing too.
  if (word != "with") return false;
  const std::string text = Unquoted(sql);
  for (std::string_view verb : {"insert", "update", "delete", "merge", "into"})
    if (HasWord(text, verb)) return false;
  return true;
}

// Goes by the name alone, so an unquoted column called random counts as well.
bool CallsChangingFunction(std::string_view sql) {
  const std::string text = Unquoted(sql);
  for (std::string_view name : {"random", "clock_timestamp", "timeofday", "nextval", "setval", "gen_random_uuid",
                                "statement_timestamp", "txid_current", "pg_current_xact_id"})
    if (HasWord(text, name)) return true;
  return false;
}

}  // namespace data::engine::postgres
