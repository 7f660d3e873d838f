#pragma once

#include <string>
#include <unordered_map>
#include <string>
#include <vector>

#include "data/PendingChange.h"
#include "data/Query.h"
#include "data/Statement.h"

namespace data {

class Connection;

// Sends a client recordset's pending rows in one transaction, with the
// optimistic checks of a batch update: a changed row is found by its key and
// the values it had when read for the columns that changed, a deleted row by
// its key and every value read. A row that conflicts or that the database
// refuses is undone alone (by its statement's own rollback, or by a
// savepoint of its own where the table's triggers or conflict clauses could
// leave part of it behind) and reported, while the others are committed. A failure that is not one row's (a lock
// that is never released, a full disk, a commit that fails) rolls back all
// and throws: nothing is then saved and every change still waits.
class BatchSender {
 public:
  BatchSender(Connection& connection, const QueryShape& shape);

  std::vector<SentRow> Send(const std::vector<PendingChange>& changes);

  // One run-time error for the rows that were not saved, with one entry per
  // row in the connection's Errors. Does nothing when all were saved.
  static void ReportRefusedRows(Connection& connection, const QueryShape& shape, const std::vector<SentRow>& sent);

 private:
  SentRow SendOne(const PendingChange& change);
  bool StatementsMayLeavePartialWork();
  bool KeyHasNull(const PendingChange& change) const;
  int RunUpdate(const PendingChange& change);
  int RunDelete(const PendingChange& change);
  int RunInsert(const PendingChange& change, SentRow& result);
  std::vector<Value> ReadBackInserted(const PendingChange& change);
  bool RowStillExists(const PendingChange& change);
  // The statement for a shape of row (which columns change or are given), prepared once per send.
  template <class BuildSql>
  Statement& Cached(const std::string& key, BuildSql&& buildSql);
  int StepOnce(Statement& statement);
  void Execute(Statement& statement);
  void Bind(Statement& s, int& index, const Value& v, std::size_t column);
  std::string Column(std::size_t c) const;
  std::string KeyCondition(int& index) const;
  std::string RowName(const PendingChange& change) const;
  std::string RefusalReason(int code, const std::string& engine) const;

  Connection& connection_;
  const QueryShape& shape_;
  std::string table_;
  std::unordered_map<std::string, Statement> statements_;
  std::string lastEngineMessage_;
};

}  // namespace data
