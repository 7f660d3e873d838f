/*
 * Keeps a short program-wide list of answers, one for each pair of file and table, behind a single
 * mutex. Find gives an answer only for the schema version it was kept under; Keep replaces the
 * pair's earlier answer. Both fold the table name before taking the lock, which keeps the locked
 * part short.
 */
#include "data/engine/sqlite/TableRulesMemo.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <vector>

namespace data::engine::sqlite {

namespace {

struct Answer {
  FileIdentity file;
  std::string table;  // in ASCII lower case, as SQLite's NOCASE matches names
  std::int64_t schemaVersion = 0;
  bool mayLeaveWork = true;
};

// A learner works with a few tables of a few files; the oldest answer goes first.
constexpr std::size_t kMostAnswers = 64;

std::mutex& Guard() {
  static std::mutex m;
  return m;
}

std::vector<Answer>& Answers() {
  static std::vector<Answer> answers;
  return answers;
}

std::string Folded(const std::string& table) {
  std::string folded = table;
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 can be.
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

}  // namespace

std::optional<bool> TableRulesMemo::Find(const FileIdentity& file, const std::string& table,
                                         std::int64_t schemaVersion) {
  const std::string folded = Folded(table);
  std::lock_guard lock(Guard());
  for (const Answer& a : Answers())
    if (a.file == file && a.table == folded) {
      // Keep leaves at most one answer for a pair, so the search can end at a stale one.
      if (a.schemaVersion != schemaVersion) return std::nullopt;
      return a.mayLeaveWork;
    }
  return std::nullopt;
}

void TableRulesMemo::Keep(const FileIdentity& file, const std::string& table, std::int64_t schemaVersion,
                          bool mayLeaveWork) {
  const std::string folded = Folded(table);
  std::lock_guard lock(Guard());
  std::vector<Answer>& answers = Answers();
  std::erase_if(answers, [&](const Answer& a) { return a.file == file && a.table == folded; });
  // A replaced answer was erased above, so only a new pair can push out the front one: with 64
  // held, the 65th pair drops the oldest.
  if (answers.size() >= kMostAnswers) answers.erase(answers.begin());
  answers.push_back({file, folded, schemaVersion, mayLeaveWork});
}

}  // namespace data::engine::sqlite
