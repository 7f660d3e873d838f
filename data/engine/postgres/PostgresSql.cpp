/*
 * Answers simple questions about SQL text by scanning it character by character, without parsing
 * its grammar. SkipQuoted is the base of it all: the functions step over quoted text and comments
 * with it, either directly or through Unquoted, so a semicolon, question mark or keyword inside
 * them does not count. FirstStatement cuts a script into statements, NumberedParameters rewrites
 * placeholders for the server, and ReadsOnly and CallsChangingFunction judge a statement by the
 * words in it. No state is kept between calls.
 */
#include "data/engine/postgres/PostgresSql.h"

#include <cctype>

namespace data::engine::postgres {

namespace {

// The end of the quoted text, comment or dollar-quoted string that starts at
// `at`, or `at` itself when nothing of the kind starts there.
std::size_t SkipQuoted(std::string_view s, std::size_t at) {
  // `at` has to lie inside the text. Quoted text or a comment that is never closed runs to the end
  // of it.
  const char c = s[at];
  if (c == '\'' || c == '"') {
    for (std::size_t i = at + 1; i < s.size(); ++i)
      if (s[i] == c) {
        if (i + 1 < s.size() && s[i + 1] == c) ++i;  // a doubled quote stands for one
        else return i + 1;
      }
    return s.size();
  }
  if (c == '-' && at + 1 < s.size() && s[at + 1] == '-') {
    const std::size_t end = s.find('\n', at);
    return end == std::string_view::npos ? s.size() : end + 1;
  }
  if (c == '/' && at + 1 < s.size() && s[at + 1] == '*') {
    const std::size_t end = s.find("*/", at + 2);
    return end == std::string_view::npos ? s.size() : end + 2;
  }
  if (c == '$') {
    std::size_t i = at + 1;
    while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
    // A tag may be empty, as in $$, but may not start with a digit; otherwise the parameters in
    // $1$2 would be taken for the start of a quoted string.
    if (i < s.size() && s[i] == '$' && (i == at + 1 || !std::isdigit(static_cast<unsigned char>(s[at + 1])))) {
      const std::string_view tag = s.substr(at, i - at + 1);
      const std::size_t end = s.find(tag, i + 1);
      return end == std::string_view::npos ? s.size() : end + tag.size();
    }
  }
  return at;
}

// The text without its quoted parts and comments, in lower case.
std::string Unquoted(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t end = SkipQuoted(s, i);
    if (end != i) {
      out += ' ';
      i = end;
    } else {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(s[i++])));
    }
  }
  return out;
}

// Counts whole words only: "into" is not found in "into_log". The comparison is exact, so callers
// pass text already in lower case.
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

// Both results are views into `sql` and live no longer than it does. The semicolon belongs to
// neither: "SELECT ';'; SELECT 2" gives "SELECT ';'" and leaves " SELECT 2".
std::string_view FirstStatement(std::string_view sql, std::string_view* rest) {
  for (std::size_t i = 0; i < sql.size();) {
    const std::size_t end = SkipQuoted(sql, i);
    if (end != i) {
      i = end;
      continue;
    }
    if (sql[i] == ';') {
      if (rest) *rest = sql.substr(i + 1);
      return sql.substr(0, i);
    }
    ++i;
  }
  if (rest) *rest = std::string_view();
  return sql;
}

bool HoldsNoStatement(std::string_view sql) {
  for (std::size_t i = 0; i < sql.size();) {
    const char c = sql[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    // The character is tested first because SkipQuoted would also step over a quoted string, which
    // is not a comment and has to give false.
    const bool comment = (c == '-' || c == '/') && SkipQuoted(sql, i) != i;
    if (!comment) return false;
    i = SkipQuoted(sql, i);
  }
  return true;
}

// A bare ? takes the number after the one before it, and ?n sets its own: "? ?3 ?" becomes "$1 $3
// $4" with parameters at 4. The count is the highest number used, so ?3 alone gives 3.
std::string NumberedParameters(std::string_view sql, int& parameters) {
  std::string out;
  out.reserve(sql.size() + 8);
  parameters = 0;
  int next = 1;
  for (std::size_t i = 0; i < sql.size();) {
    const std::size_t end = SkipQuoted(sql, i);
    if (end != i) {
      out.append(sql.substr(i, end - i));
      i = end;
      continue;
    }
    if (sql[i] != '?') {
      out += sql[i++];
      continue;
    }
    std::size_t j = i + 1;
    int number = 0;
    // The bound stops the reading of digits long before the int could overflow.
    while (j < sql.size() && std::isdigit(static_cast<unsigned char>(sql[j])) && number < 65536)
      number = number * 10 + (sql[j++] - '0');
    if (j == i + 1) number = next;
    next = number + 1;
    if (number > parameters) parameters = number;
    out += '$' + std::to_string(number);
    i = j;
  }
  return out;
}

std::string FirstWord(std::string_view sql) {
  const std::string text = Unquoted(sql);
  // Opening brackets are passed over too, so "(SELECT 1)" gives "select".
  std::size_t start = text.find_first_not_of(" \t\r\n(");
  if (start == std::string::npos) return {};
  std::size_t end = start;
  while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) ++end;
  return text.substr(start, end - start);
}

// Leans towards false: a statement starting with any other word is not taken for a reading one. A
// WITH may hold a changing statement in any of its parts, so its whole text is searched, and even
// a column called "merge" makes it false.
bool ReadsOnly(std::string_view sql) {
  const std::string word = FirstWord(sql);
  if (word == "select" || word == "values" || word == "table") {
    const std::string text = Unquoted(sql);
    return !HasWord(text, "into");  // SELECT ... INTO makes a table
  }
  if (word != "with") return false;
  const std::string text = Unquoted(sql);
  for (std::string_view verb : {"insert", "update", "delete", "merge", "into"})
    if (HasWord(text, verb)) return false;
  return true;
}

// Looks for names as whole words whether or not a bracket follows, so a column named random also
// gives true.
bool CallsChangingFunction(std::string_view sql) {
  const std::string text = Unquoted(sql);
  for (std::string_view name : {"random", "clock_timestamp", "timeofday", "nextval", "setval", "gen_random_uuid",
                                "statement_timestamp", "txid_current", "pg_current_xact_id"})
    if (HasWord(text, name)) return true;
  return false;
}

}  // namespace data::engine::postgres
