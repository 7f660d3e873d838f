/*
 * Grants a role its rights on the sample's tables and views, and puts the sample's rows back as
 * its script has them. Both jobs take the object names from ObjectsCreatedBy(ServerScript()) and
 * ask the server's catalog for each one's kind, so the script alone decides what is touched. A
 * reset checks that every object exists before it empties the tables and runs the script's INSERT
 * statements again, all ahead of a single commit.
 */
#include "data/sample/ClassroomSample.h"

#include <cctype>

#include "data/connection/Connection.h"
#include "data/connection/ProviderError.h"
#include "data/errors/RuntimeError.h"
#include "data/engine/Database.h"
#include "data/sample/ServerSample.h"
#include "data/sample/SampleWriting.h"

namespace data::sample {

namespace {

// The object's kind in the catalog ('r' table, 'v' view), or 0 when the search path does not find it.
char KindOf(engine::Database& db, const std::string& name) {
  // The visibility test leaves out an object of the same name in a schema that the search path
  // does not reach first.
  auto kind = db.Prepare("SELECT relkind FROM pg_class WHERE relname = ?1 AND pg_table_is_visible(oid)");
  kind->BindText(1, name, engine::TextLifetime::Copied);
  if (!kind->Step()) return 0;
  const engine::Cell& cell = kind->Column(0);
  return cell.size > 0 ? cell.data[0] : 0;
}

std::string List(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
  return out;
}

bool StartsWithWord(std::string_view statement, std::string_view word) {
  if (statement.size() < word.size()) return false;
  // Only the statement's letters are raised to upper case, so `word` must be given in capitals.
  // The cast is needed because toupper is undefined for negative char values.
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(statement[i])) != word[i]) return false;
  return true;
}

}  // namespace

void GrantLearners(engine::Database& db, const std::string& learners) {
  // The server quotes the name itself, so that no name can change the statement.
  auto role = db.Prepare("SELECT quote_ident(rolname) FROM pg_roles WHERE rolname = ?1");
  role->BindText(1, learners, engine::TextLifetime::Copied);
  if (!role->Step())
    throw RuntimeError(ErrorNumber::ProviderFailure,
                       "The learners' role \"" + learners + "\" does not exist on the server. Create it first (as the "
                       "postgres user: createuser --no-login " + learners + "), then make each learner's login a member "
                       "of it. Nothing was changed.");
  // GRANT takes no bound parameters, so the role has to stand in the statement's text, in the
  // quoted form the server returned.
  const engine::Cell& quoted = role->Column(0);
  const std::string grantee(quoted.data, quoted.size);
  for (const std::string& name : ObjectsCreatedBy(ServerScript())) {
    const char kind = KindOf(db, name);
    RunScript(db, std::string(kind == 'v' ? "GRANT SELECT" : "GRANT SELECT, INSERT, UPDATE, DELETE") + " ON " + name +
                " TO " + grantee);
  }
}

// Splits the script at semicolons outside quotes and comments, and keeps the pieces that begin
// with INSERT, in script order. It knows only single quotes and "--" comments, so the script must
// not hide semicolons in other constructs. Text after the last semicolon is not returned.
std::vector<std::string> InsertStatementsOf(const std::string& script) {
  std::vector<std::string> statements;
  std::string current;
  bool quoted = false, comment = false;
  for (std::size_t i = 0; i < script.size(); ++i) {
    const char c = script[i];
    if (comment) {
      comment = c != '\n';
      continue;
    }
    if (!quoted && c == '-' && i + 1 < script.size() && script[i + 1] == '-') {
      comment = true;
      continue;
    }
    // A doubled quote flips the flag twice and so stays inside the text: in 'It''s; done' the
    // semicolon does not end the statement.
    if (c == '\'') quoted = !quoted;
    if (!quoted && c == ';') {
      const std::size_t start = current.find_first_not_of(" \t\r\n");
      if (start != std::string::npos && StartsWithWord(std::string_view(current).substr(start), "INSERT"))
        statements.push_back(current.substr(start));
      current.clear();
      continue;
    }
    current += c;
  }
  return statements;
}

std::string ResetServerSample(const std::string& connectionString) {
  Connection connection;
  connection.Open(connectionString);
  engine::Database& db = connection.Engine();
  const std::string where = "the database \"" + connection.DataSource() + "\"";
  const std::vector<std::string> objects = ObjectsCreatedBy(ServerScript());
  std::vector<std::string> tables;
  try {
    SampleTransaction transaction(db);
    std::vector<std::string> missing;
    for (const std::string& name : objects) {
      const char kind = KindOf(db, name);
      if (kind == 0) missing.push_back(name);
      else if (kind != 'v') tables.push_back(name);
    }
    // The names are gathered first so that the message lists all that are missing, and it is
    // thrown before the first change.
    if (!missing.empty())
      throw RuntimeError(ErrorNumber::ProviderFailure,
                         "The sample's rows were not put back: " + where + " lacks " + List(missing) +
                             ". Nothing was changed. Create the sample in an empty database with --create-sample.");
    // One TRUNCATE names all the tables because PostgreSQL refuses to empty a table that a foreign
    // key refers to unless the referring table is in the same command. RESTART IDENTITY makes
    // generated numbers begin again, as they did when the sample was created.
    RunScript(db, "TRUNCATE " + List(tables) + " RESTART IDENTITY");
    for (const std::string& insert : InsertStatementsOf(ServerScript())) RunScript(db, insert);
    db.Commit();
    // Set only once Commit has returned, so a commit that throws leaves the flag unset.
    transaction.committed = true;
  } catch (const engine::Failure& failure) {
    ThrowProviderFailure(connection, failure, ErrorNumber::ProviderFailure,
                         "The sample's rows were not put back in " + where + " (" + failure.message +
                             "); nothing was changed.");
  }
  return "The rows of " + List(tables) + " in " + where + " are back as shipped.";
}

}  // namespace data::sample
