/*
 * Gives a send the prepared statement for a row's kind and columns, ready to bind. For tries the
 * statement that kind used last, then the one after it, and only then lets Find search the list,
 * which prepares and keeps a new one when none matches. Ended closes the send but keeps the
 * statements for the next.
 */
#include "data/engine/sqlite/SqliteSendStatements.h"

#include "data/engine/StatementText.h"
#include "data/engine/sqlite/SqliteDatabase.h"

namespace data::engine::sqlite {

[[gnu::hot]] SendStatements::Ready SendStatements::For(SendStatement kind, const ColumnMask& columns, std::size_t rows) {
  const auto k = static_cast<std::size_t>(kind);
  std::vector<Kept>& kept = kept_[k];
  std::size_t& last = last_[k];
  const std::size_t n = kept.size();
  // With shapes A and B kept and rows alternating, last goes 0, 1, then wraps to 0, so neither row
  // needs Find.
  if (last >= n || !(kept[last].columns == columns)) {
    // Rows that change their columns in turn find the next shape after the last.
    const std::size_t next = last + 1 < n ? last + 1 : 0;
    if (next < n && kept[next].columns == columns) last = next;
    else last = Find(kind, columns, rows);
  }
  Kept& ready = kept[last];
  // SQLite refuses to bind to a statement that was stepped and not reset, so this comes before the
  // caller's binds.
  ready.statement->Rewind();
  return Ready{*ready.statement, ready.parameters};
}

// Any other statement of the kind kept, or a new one.
std::size_t SendStatements::Find(SendStatement kind, const ColumnMask& columns, std::size_t rows) {
  std::vector<Kept>& kept = kept_[static_cast<std::size_t>(kind)];
  for (std::size_t at = 0; at < kept.size(); ++at)
    if (kept[at].columns == columns) return at;
  std::unique_ptr<SqliteStatement> prepared = Prepared(kind, columns, rows);
  // Preparing comes first, so a text that fails leaves the list as it was.
  kept.push_back(Kept{columns, std::move(prepared), ParametersOf(kind, shape_, columns)});
  return kept.size() - 1;
}

std::unique_ptr<SqliteStatement> SendStatements::Prepared(SendStatement kind, const ColumnMask& columns, std::size_t rows) {
  const std::string sql = SqliteDatabase::StatementText(kind, shape_, columns.List(), rows);
  try {
    return std::unique_ptr<SqliteStatement>(static_cast<SqliteStatement*>(database_.Prepare(sql, nullptr, nullptr).release()));
  } catch (const Failure& failure) {
    if (rows_ && rows_->Telling()) rows_->Ran(nullptr, sql, RowRunTold{0, 0, false, &failure});
    throw SendStopped{SendStopped::Why::Step, failure};
  }
}

void SendStatements::Ended() noexcept {
  for (std::vector<Kept>& kind : kept_)
    for (Kept& kept : kind) kept.statement->Reset();
  // The caller's rows are not held beyond the send; Prepared checks this pointer before telling of
  // a failure.
  rows_ = nullptr;
}

}  // namespace data::engine::sqlite
