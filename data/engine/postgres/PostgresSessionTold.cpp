/*
 * Runs the session's commands through RunTold, so that the observer learns each text and its row
 * count; the result leaves the callback through a local.
 */
#include "data/engine/Told.h"
#include "data/engine/postgres/PostgresSession.h"

// The session's commands, told to the observer as they run.

namespace data::engine::postgres {

namespace {

// Counts rows returned by a query or changed by another command; -1 means the server gave no
// count, as for DEALLOCATE.
std::int64_t RowsOf(const PGresult* r) {
  if (PQresultStatus(r) == PGRES_TUPLES_OK) return PQntuples(r);
  const char* changed = PQcmdTuples(const_cast<PGresult*>(r));
  return changed && *changed ? std::atoll(changed) : -1;
}

}  // namespace

Result Session::ExecTold(const std::string& sql, Origin origin, bool transaction) {
  Result r;
  RunTold(observer, RanStatement{sql, origin, transaction}, [&] {
    r = Exec(sql);
    return RowsOf(r.get());
  });
  return r;
}

Result Session::ExecParamsTold(const std::string& sql, const std::vector<std::string>& values) {
  Result r;
  RunTold(observer, RanStatement{sql, Origin::Engine, false, values}, [&] {
    r = ExecParams(sql, values);
    return RowsOf(r.get());
  });
  return r;
}

}  // namespace data::engine::postgres
