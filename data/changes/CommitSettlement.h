#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "data/changes/PendingChange.h"
#include "data/connection/Query.h"

namespace data {

class Connection;

// Thrown by a send whose COMMIT went to the server and whose answer never
// came (the link broke or went silent): the server may have committed every
// row, or none. What the send's own transaction learned comes with it.
class CommitAnswerLost : public std::exception {
 public:
  CommitAnswerLost(SendReport report, std::string why) : report(std::move(report)), why(std::move(why)) {}
  const char* what() const noexcept override { return "the answer to a commit was lost"; }
  SendReport report;
  std::string why;  // the engine's words for the loss
};

// Settles such a send before the learner is told anything: reads every row
// sent again by its key, on the connection made anew. A row that holds
// exactly what was sent (a deleted row that is gone) was saved; any other is
// still pending, as if it had not been sent. `sent` gives the send's rows once
// more, in the same order. The report returned is taken in as any send's;
// throws a RuntimeError, changing nothing, when the rows cannot be read.
SendReport SettleLostCommit(Connection& connection, const QueryShape& shape, PendingRows& sent, CommitAnswerLost& lost);
SendReport SettleLostCommit(Connection& connection, const QueryShape& shape, const std::vector<PendingChange>& sent,
                            CommitAnswerLost& lost);

// One run-time error saying which rows of a settled send were saved and
// which still wait; nothing when every row was saved.
void ReportSettledCommit(Connection& connection, const QueryShape& shape, SendReport& report);

}  // namespace data
