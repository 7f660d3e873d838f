// The trace's events in a few words each, for tests to compare in order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/trace/Event.h"
#include "data/trace/Sink.h"
#include "data/trace/SqlWithLiterals.h"

namespace testsupport {

inline const char* KindWord(data::trace::EventKind kind) {
  static const char* const words[] = {"statement", "connection", "transaction", "attachment", "call"};
  return words[static_cast<int>(kind)];
}

inline const char* OutcomeWord(data::trace::Outcome outcome) {
  static const char* const words[] = {"done", "conflict", "refused"};
  return words[static_cast<int>(outcome)];
}

// "statement UpdateBatch: UPDATE", "transaction UpdateBatch: COMMIT",
// "call MoveNext": the kind, the call and the SQL's first word (none for a
// call that sends nothing), and the outcome when it is not done.
inline std::string Summary(const data::trace::Event& e) {
  std::string line = std::string(KindWord(e.kind)) + " " + e.call;
  if (e.kind != data::trace::EventKind::Call) line += ": " + e.sql.str().substr(0, e.sql.str().find(' '));
  if (e.outcome != data::trace::Outcome::Done) line += std::string(" ") + OutcomeWord(e.outcome);
  return line;
}

inline std::vector<std::string> Summaries(const std::vector<data::trace::Event>& events) {
  std::vector<std::string> lines;
  for (const auto& e : events) lines.push_back(Summary(e));
  return lines;
}

// A test case's name made of its `name`'s letters and digits, for TEST_P.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p)
    if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')) name += *p;
  return name;
}

// `count` statements of one row each, as a recordset's readings tell them,
// told to `listener` (a trace window's feed): a log with rows in it.
inline void TellMadeUpStatements(data::trace::Listener& listener, int count) {
  for (int i = 0; i < count; ++i) {
    data::trace::Event e;
    e.kind = data::trace::EventKind::Statement;
    e.call = "Recordset.Open";
    e.sql = "SELECT * FROM tbl_Korisnici WHERE UserID = ?";
    e.values = {data::Value::Integer(i)};
    e.rows = 1;
    listener.OnEvent(e);
  }
}

}  // namespace testsupport
