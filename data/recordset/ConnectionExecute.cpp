/*
 * Runs one command on an open connection, choosing its path by whether it only reads and has
 * columns. PrepareCommand compiles the text to learn this and to refuse empty text or several
 * statements. A query is then prepared again by Recordset::Open, while any other command is
 * stepped to its end here and its count of changed rows handed back.
 */
#include "data/recordset/ConnectionExecute.h"

#include "data/errors/RuntimeError.h"
#include "data/connection/Statement.h"
#include "data/engine/Database.h"
#include "data/trace/Tracing.h"

namespace data {

namespace {

// Semicolons count as blank, so "DELETE FROM t; " still holds one statement while ";;" holds none.
bool OnlyBlanks(std::string_view text) { return text.find_first_not_of(" \t\r\n;") == std::string_view::npos; }

// The command's one statement, prepared: it tells whether rows come back.
Statement PrepareCommand(Connection& connection, const std::string& commandText) {
  if (OnlyBlanks(commandText)) throw RuntimeError(ErrorNumber::WrongArguments, "Execute was given no command to run.");
  std::string_view rest;
  std::unique_ptr<engine::Statement> prepared;
  try {
    prepared = connection.Engine().Prepare(commandText, &rest);
  } catch (const engine::Failure&) {
    // Prepared again the layer's way, which describes the failure and records it in Errors.
    Statement failing(connection, commandText, "running " + commandText);
    // Reached only if the second preparation does not throw, so that the failure is reported
    // either way.
    throw RuntimeError(ErrorNumber::CommandError, "The command cannot be run: " + commandText);
  }
  // A null statement means text that passed the blank test but held nothing to run.
  if (!prepared) throw RuntimeError(ErrorNumber::WrongArguments, "Execute was given no command to run.");
  if (!OnlyBlanks(rest))
    throw RuntimeError(ErrorNumber::WrongArguments,
                       "The command \"" + commandText + "\" holds more than one statement; Execute runs one.");
  return Statement(connection, std::move(prepared), "running " + commandText);
}

}  // namespace

std::shared_ptr<Recordset> Execute(const std::shared_ptr<Connection>& connection, const std::string& commandText,
                                   long* recordsAffected) {
  Connection& cn = Deref(connection);
  if (cn.State() != adStateOpen)
    throw RuntimeError(ErrorNumber::ConnectionNotUsable, "The connection is closed; open it before Execute.");
  cn.RequireFileStillInPlace();
  auto result = std::make_shared<Recordset>();
  auto command = std::make_unique<Statement>(PrepareCommand(cn, commandText));
  // Both tests are needed: a command that changes rows and also has columns must run here, where
  // its rows are stepped past and dropped.
  if (command->Engine().ReadsOnly() && command->Engine().ColumnCount() > 0) {
    // The recordset prepares the query its own way, for its trace and its shape.
    command.reset();
    result->Open(commandText, connection, adOpenForwardOnly, adLockReadOnly);
    if (recordsAffected) *recordsAffected = -1;
    return result;
  }
  while (command->Step()) {
  }
  const long changed = static_cast<long>(cn.Engine().RowsChanged());
  command->Reset();
  if (recordsAffected) *recordsAffected = changed;
  return result;
}

}  // namespace data
