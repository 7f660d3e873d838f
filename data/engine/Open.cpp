/*
 * Chooses which engine opens a request, and holds the process-wide password prompt behind a mutex.
 */
#include "data/engine/Open.h"

#include <mutex>

#include "data/engine/postgres/PostgresDatabase.h"
#include "data/engine/sqlite/SqliteDatabase.h"

namespace data::engine {

namespace {

std::mutex& PromptMutex() {
  static std::mutex m;
  return m;
}

// Created at the first call, so setting a prompt does not depend on the order in which globals are
// initialized.
PasswordPrompt& Prompt() {
  static PasswordPrompt prompt;
  return prompt;
}

}  // namespace

void SetPasswordPrompt(PasswordPrompt prompt) {
  std::lock_guard lock(PromptMutex());
  Prompt() = std::move(prompt);
}

const PasswordPrompt& CurrentPasswordPrompt() {
  std::lock_guard lock(PromptMutex());
  return Prompt();
}

std::unique_ptr<Database> Open(const OpenRequest& request) {
  switch (request.engine) {
    case EngineKind::Postgres: return postgres::PostgresDatabase::Open(request);
    // Leaves the switch for the return below, which also takes any value other than Postgres.
    case EngineKind::Sqlite: break;
  }
  return sqlite::SqliteDatabase::Open(request);
}

}  // namespace data::engine
