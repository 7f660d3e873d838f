/*
 * Creates the sample on a PostgreSQL server and reports the result in words for a person. The
 * names read from the script drive both the check for existing objects and the closing message, so
 * the two agree. Check, script and grants share one transaction, and an exception on the way rolls
 * all of it back before the caller hears of it.
 */
#include "data/sample/ServerSample.h"

#include <cctype>

#include "data/connection/Connection.h"
#include "data/connection/ProviderError.h"
#include "data/errors/RuntimeError.h"
#include "data/engine/Database.h"
#include "data/engine/PasswordMask.h"
#include "data/sample/ClassroomSample.h"
#include "data/sample/SampleWriting.h"

namespace data::sample {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string List(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
  return out;
}

}  // namespace

// Searches a lower-cased copy, so "CREATE TABLE Items (" gives "items". Tables come first, then
// views, each in script order. A quoted name yields nothing, since the quote ends the name at
// once.
std::vector<std::string> ObjectsCreatedBy(const std::string& script) {
  std::vector<std::string> names;
  const std::string text = Lower(script);
  for (const char* kind : {"create table ", "create view "}) {
    for (std::size_t at = text.find(kind); at != std::string::npos; at = text.find(kind, at + 1)) {
      if (at > 0 && text[at - 1] != '\n') continue;  // only statements that begin a line, not words in comments
      std::size_t start = at + std::char_traits<char>::length(kind), end = start;
      while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
      if (end > start) names.push_back(text.substr(start, end - start));
    }
  }
  return names;
}

std::string CreateServerSample(const std::string& connectionString, const std::string& learners) {
  Connection connection;
  connection.Open(connectionString);
  engine::Database& db = connection.Engine();
  const std::string& script = ServerScript();
  const std::vector<std::string> objects = ObjectsCreatedBy(script);
  const std::string where = "the database \"" + engine::WithoutPasswords(connection.DataSource()) + "\"";
  try {
    SampleTransaction transaction(db);
    std::vector<std::string> present;
    for (const std::string& name : objects) {
      // pg_class also lists indexes and sequences, so one of those with the same name counts as
      // present too. A name in a schema outside the search path does not.
      auto exists = db.Prepare("SELECT 1 FROM pg_class WHERE relname = ?1 AND pg_table_is_visible(oid)");
      exists->BindText(1, name, engine::TextLifetime::Copied);
      if (exists->Step()) present.push_back(name);
    }
    if (!present.empty())
      throw RuntimeError(ErrorNumber::ProviderFailure,
                         "The sample was not created: " + where + " already holds " + List(present) +
                             ". Nothing was changed; the sample goes into an empty database only.");
    RunScript(db, script);
    if (!learners.empty()) GrantLearners(db, learners);
    db.Commit();
    // Set only after Commit returns: if it throws, the destructor still rolls back.
    transaction.committed = true;
  } catch (const engine::Failure& failure) {
    // The transaction's destructor has already run here, so the rollback precedes this message.
    // The refusal above is thrown as a RuntimeError, with its own text.
    ThrowProviderFailure(connection, failure, ErrorNumber::ProviderFailure,
                         "The sample was not created in " + where + " (" + failure.message +
                             "); nothing was changed.");
  }
  return "The sample (" + List(objects) + ", with the shipped rows) was created in " + where + "." +
         (learners.empty() ? "" : " The members of the role \"" + learners + "\" may read and change its rows.");
}

}  // namespace data::sample
