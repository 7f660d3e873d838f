/*
 * Gives a reason to refuse a statement that begins with one of a few commands reaching outside the
 * program's database, or nullopt when it finds none. The text is first cut into capitalised words,
 * so letter case, comments and quoted text do not affect the comparison.
 */
#include "console/ExecuteGuard.h"

#include <cctype>
#include <string_view>
#include <vector>

namespace console {

namespace {

// The statement's words in capitals, comments and quoted text left out.
std::vector<std::string> Words(std::string_view sql) {
  std::vector<std::string> words;
  std::string word;
  const auto end = [&] {
    if (!word.empty()) words.push_back(word);
    word.clear();
  };
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      end();
      while (i < sql.size() && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      end();
      const std::size_t close = sql.find("*/", i + 2);
      i = close == std::string_view::npos ? sql.size() : close + 1;
    } else if (c == '\'' || c == '"') {
      end();
      const std::size_t close = sql.find(c, i + 1);
      // A doubled quote needs no case of its own: in 'it''s' the second quote closes one stretch
      // and the third opens the next. An unclosed quote skips the rest.
      i = close == std::string_view::npos ? sql.size() : close;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else {
      end();
    }
  }
  end();
  return words;
}

bool Has(const std::vector<std::string>& words, const char* word) {
  for (const std::string& w : words)
    if (w == word) return true;
  return false;
}

}  // namespace

std::optional<std::string> WhyExecuteRefuses(const std::string& commandText) {
  const std::vector<std::string> words = Words(commandText);
  // Blank text or a lone comment has no words, and front() must not be called on an empty list.
  if (words.empty()) return std::nullopt;
  const std::string& first = words.front();
  if (first == "ATTACH" || first == "DETACH")
    return "The console works on the program's database only: " + first + " would open another database file.";
  // INTO is looked for among all the words because a schema name may stand before it, as in VACUUM
  // main INTO 'x.db'.
  if (first == "VACUUM" && Has(words, "INTO"))
    return "The console works on the program's database only: VACUUM INTO would write another file.";
  if (first == "COPY")
    return "The console works on the program's database only: COPY reads or writes files and programs of the "
           "server.";
  return std::nullopt;
}

}  // namespace console
