// A connection's own transaction, for a program that changes rows itself
// (ADO's BeginTrans and RollbackTrans).
#include "data/connection/Connection.h"
#include "data/connection/ProviderError.h"
#include "data/errors/RuntimeError.h"
#include "data/engine/Database.h"
#include "data/trace/Tracing.h"

namespace data {

// A second call while a transaction is open is refused before the engine is asked and makes no
// Errors entry; a failure of Begin itself does.
void Connection::BeginTrans() {
  trace::CallScope scope("Connection.BeginTrans", 0);
  engine::Database& db = Engine();
  if (db.InTransaction())
    throw RuntimeError(ErrorNumber::ProviderFailure, "The connection is already in a transaction.");
  try {
    db.Begin();
  } catch (const engine::Failure& failure) {
    ThrowEngineFailure(*this, failure, "beginning a transaction");
  }
}

void Connection::RollbackTrans() {
  trace::CallScope scope("Connection.RollbackTrans", 0);
  engine::Database& db = Engine();
  // Raised as well when the engine has already ended the transaction by itself, since
  // InTransaction is false then too.
  if (!db.InTransaction()) throw RuntimeError(ErrorNumber::ProviderFailure, "The connection is in no transaction.");
  db.Rollback();
}

// The state is tested first, so a connection that is not open answers false without reaching
// Engine().
bool Connection::InTransaction() const noexcept { return State() == adStateOpen && Engine().InTransaction(); }

}  // namespace data
