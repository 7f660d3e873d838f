/*
 * Opens a libpq connection from a Data Source and keeps it usable for the statements that share
 * it. Connect checks the address, finds a password and wraps the PGconn in a Session; from then on
 * commands are sent without blocking and their results are read through a CallWait. Once a session
 * exists, failures go through Fail, which records them in lastFailure before throwing, and Usable
 * reads that record when a link broke inside a transaction. Deferred commands wait in deferred_
 * until Exchange sends them ahead of the next command in one pipeline. What the catalog says of a
 * table is cached in the session.
 */
#include "data/engine/postgres/PostgresSession.h"

#include <algorithm>
#include <mutex>

#include "data/engine/PasswordMask.h"
#include "data/engine/postgres/HostLookup.h"
#include "data/engine/postgres/PostgresFailure.h"

namespace data::engine::postgres {

namespace {

constexpr const char* kConnectTimeoutSeconds = "5";
constexpr const char* kNoSource = "PostgreSQL";

// What a Data Source names, for messages: the server, the database, the user.
struct Target {
  std::string server, database, user;
};

// The source is the bare product name, since the server's version is known only after a connection
// succeeds.
[[noreturn]] void Refuse(ErrorKind kind, std::string message, std::string sqlState) {
  throw ConnectionFailure(kind, std::move(message), kNoSource, std::move(sqlState));
}

// libpq's words, cut to a message's length, never within a character.
std::string Shortened(std::string words) {
  constexpr std::size_t kLongest = 200;
  if (words.size() <= kLongest) return words;
  // A byte of the form 10xxxxxx continues a UTF-8 character, so the cut moves back to where that
  // character starts. If a two-byte character fills bytes 199 and 200, words[200] is such a byte,
  // end becomes 199 and the whole character is dropped.
  std::size_t end = kLongest;
  while (end > 0 && (static_cast<unsigned char>(words[end]) & 0xC0) == 0x80) --end;
  return words.substr(0, end) + "...";
}

// A password written into the address would stand in settings, on command lines and in every message.
[[noreturn]] void RefuseWrittenPassword() {
  Refuse(ErrorKind::CannotOpen,
         "The Data Source holds a password; a password is never written into the connection string. Put it in the "
         "password file (~/.pgpass), or type it when the program asks for it.",
         "28000");
}

// Reads the address only to describe it and to refuse it early; TryConnect hands libpq the address
// text itself, not these parts.
Target TargetOf(const OpenRequest& request) {
  if (request.dataSource.empty())
    Refuse(ErrorKind::CannotOpen, "The connection string names no Data Source: there is no database server to connect to.",
           "08001");
  // Found before libpq reads the address: its reasons quote the address, password and all, even one it cannot parse.
  if (HoldsPassword(request.dataSource)) RefuseWrittenPassword();
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(request.dataSource.c_str(), &error);
  if (!options) {
    std::string why = Trimmed(error);
    // The reason is libpq's own memory, so it is copied into `why` before it is released.
    PQfreemem(error);
    // libpq's reason ends by quoting the whole address, which the message quotes once already.
    const std::string quotedWhole = ": \"" + request.dataSource + "\"";
    if (why.size() >= quotedWhole.size() && why.compare(why.size() - quotedWhole.size(), quotedWhole.size(), quotedWhole) == 0)
      why.erase(why.size() - quotedWhole.size());
    Refuse(ErrorKind::CannotOpen,
           "The Data Source " + QuotedConnectionText(request.dataSource) + " is not a server address (" +
               Shortened(WithoutPasswords(why)) + ").",
           "08001");
  }
  Target t;
  std::string host, port;
  // Only noted in the loop, because RefuseWrittenPassword throws and the options must be freed
  // first.
  bool password = false;
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    // libpq lists every option it knows, with a null value for those the address leaves out.
    if (!o->val || !*o->val) continue;
    const std::string key = o->keyword;
    // A host name wins over a numeric address whichever comes first: hostaddr fills an empty host
    // only, and a later host replaces it.
    if (key == "host" || (key == "hostaddr" && host.empty())) host = o->val;
    else if (key == "port") port = o->val;
    else if (key == "dbname") t.database = o->val;
    else if (key == "user") t.user = o->val;
    else if (key == "password") password = true;
  }
  PQconninfoFree(options);
  if (password) RefuseWrittenPassword();
  // The user given beside the address wins, as it does in TryConnect, where it follows the address
  // in the keyword list.
  if (!request.user.empty()) t.user = request.user;
  // An address with only "host=db" is described as "db:5432".
  t.server = (host.empty() ? "localhost" : host) + ":" + (port.empty() ? "5432" : port);
  // libpq also takes the user's name as the database when none is given.
  if (t.database.empty()) t.database = t.user;
  return t;
}

// Guards the map in Typed; hold it for each look or write there, since connections may be opened
// from several threads.
std::mutex& PasswordsMutex() {
  static std::mutex m;
  return m;
}

// Passwords typed at the program's question, kept in memory for the other
// connections to the same server, so that the question comes once.
std::map<std::string, std::string>& Typed() {
  static std::map<std::string, std::string> passwords;
  return passwords;
}

// The line break keeps the two parts from running together: "ab" with "c" and "a" with "bc" would
// otherwise share a key.
std::string KeyOf(const OpenRequest& request) { return request.dataSource + '\n' + request.user; }

// Keepalives and the TCP user time-out end a link whose other side vanished
// on a real network; the program's own limits hold wherever they do not.
// The server ends a session that leaves a transaction open (its machine
// vanished), and checks while a statement runs that the program is still there.
std::string SessionOptions(const OpenRequest& request) {
  const ServerTimeLimits limits = CurrentServerTimeLimits();
  // The server reads zero as "no limit", so both time-outs are kept at 1 or more. The styles for
  // dates and intervals fix the text that values arrive in whatever the server's own settings, and
  // the extra float digits let a double be read back exactly.
  return "-c lock_timeout=" + std::to_string(std::max(1, request.busyTimeoutMs)) +
         " -c idle_in_transaction_session_timeout=" + std::to_string(std::max<long long>(1, limits.idleInTransaction.count())) +
         " -c client_connection_check_interval=2000"
         " -c DateStyle=ISO,YMD -c IntervalStyle=iso_8601 -c extra_float_digits=3";
}

// Builds libpq's two parallel lists of keywords and values, which must stay equal in length and
// order. The values are bare pointers, so options, userTimeout, hosts and the caller's strings
// must live until ConnectWithin returns. The connection may come back null or failed; the caller
// checks it and must finish it.
PGconn* TryConnect(const OpenRequest& request, const Target& target, const std::string& password) {
  const std::string options = SessionOptions(request);
  const std::string userTimeout = std::to_string(CurrentServerTimeLimits().silence.count());
  // Keywords after the address override what it says; those before it are only defaults.
  std::vector<const char*> keys{"connect_timeout", "fallback_application_name", "keepalives", "keepalives_idle",
                                "keepalives_interval", "keepalives_count", "tcp_user_timeout", "dbname"};
  std::vector<const char*> values{kConnectTimeoutSeconds, "tralmona", "1", "5", "2", "3", userTimeout.c_str(),
                                  request.dataSource.c_str()};
  // Left out when empty, so that the address or libpq's own defaults decide; an empty password
  // also lets libpq look in the password file.
  if (!request.user.empty()) keys.push_back("user"), values.push_back(request.user.c_str());
  if (!password.empty()) keys.push_back("password"), values.push_back(password.c_str());
  const WaitTarget waitTarget{target.server, kNoSource};
  const std::optional<HostsToTry> hosts = LookUpHosts(request.dataSource, waitTarget);
  // With hostaddr given, libpq connects without looking the name up itself, while host still
  // serves for certificates and the password file. Without a lookup result the address's own host
  // stands.
  if (hosts) {
    keys.push_back("host"), values.push_back(hosts->hosts.c_str());
    keys.push_back("hostaddr"), values.push_back(hosts->addresses.c_str());
    if (!hosts->ports.empty()) keys.push_back("port"), values.push_back(hosts->ports.c_str());
  }
  // These follow the address so that it cannot change them; an "options" setting written there is
  // replaced, not merged.
  keys.push_back("client_encoding"), values.push_back("UTF8");
  keys.push_back("options"), values.push_back(options.c_str());
  // libpq stops at the first null keyword.
  keys.push_back(nullptr), values.push_back(nullptr);
  PGconn* conn = ConnectWithin(keys.data(), values.data(), waitTarget);
  // Every later wait is the program's own poll, never one inside libpq.
  if (conn && PQstatus(conn) == CONNECTION_OK) PQsetnonblocking(conn, 1);
  return conn;
}

// The number holds the major version times 10000 plus the minor one: 150004 gives 150004 / 10000 =
// 15 and a remainder of 4, so "PostgreSQL 15.4".
std::string VersionOf(PGconn* conn) {
  const int v = PQserverVersion(conn);
  return "PostgreSQL " + std::to_string(v / 10000) + "." + std::to_string(v % 10000);
}

// Takes over the failed connection: everything needed is read from it before PQfinish, since the
// message and the flags go with it.
[[noreturn]] void RefuseLogin(PGconn* conn, const Target& t, bool passwordGiven) {
  std::string said = Trimmed(PQerrorMessage(conn));
  // Puts several lines, such as one for each host tried, on a single line: "a\nb" becomes "a; b".
  for (std::size_t at = said.find('\n'); at != std::string::npos; at = said.find('\n', at)) said.replace(at, 1, "; ");
  // True when the server asked for a password and libpq had none, which is told apart from a wrong
  // one. The looser words "authentication failed" count as a wrong password only if one was used,
  // because methods without a password fail in the same words.
  const bool needsPassword = PQconnectionNeedsPassword(conn) != 0;
  // libpq gives no SQLSTATE for a refused login, only its words. The password
  // may have come from the password file as well as from the program.
  const bool wrongPassword = !needsPassword && (said.find("password authentication failed") != std::string::npos ||
                                                ((passwordGiven || PQconnectionUsedPassword(conn) != 0) &&
                                                 said.find("authentication failed") != std::string::npos));
  PQfinish(conn);
  const std::string who = "the user \"" + t.user + "\" for the database \"" + t.database + "\"";
  if (wrongPassword)
    Refuse(ErrorKind::CannotOpen,
           "The database server at " + t.server + " did not accept the password of " + who +
               ": the password is wrong (" + said + ").",
           "28P01");
  if (needsPassword)
    Refuse(ErrorKind::CannotOpen,
           "The database server at " + t.server + " asks for the password of " + who +
               ", and none was given. Put it in the password file (~/.pgpass), or type it when the program asks for it.",
           "28000");
  Refuse(ErrorKind::CannotOpen, "The database server at " + t.server + " cannot be reached, or did not let " + who +
                                    " connect (" + said + ").",
         "08001");
}

}  // namespace

// Tries the password of the request, then one remembered for the same address and user, and asks
// the user only when the server wants a password and none was tried.
std::shared_ptr<Session> Session::Connect(const OpenRequest& request) {
  const Target target = TargetOf(request);
  std::string password = request.password;
  if (password.empty()) {
    // The lock ends with this block, so that a slow connection attempt does not hold up others.
    std::lock_guard lock(PasswordsMutex());
    if (auto it = Typed().find(KeyOf(request)); it != Typed().end()) password = it->second;
  }
  PGconn* conn = TryConnect(request, target, password);
  // A null connection counts as not OK and as needing no password, so it passes by the question
  // and is refused below.
  if (PQstatus(conn) != CONNECTION_OK && password.empty() && PQconnectionNeedsPassword(conn)) {
    if (const PasswordPrompt& prompt = CurrentPasswordPrompt()) {
      const std::optional<std::string> typed = prompt(PasswordQuestion{target.server, target.database, target.user});
      // No answer, or an empty one, keeps the first connection, whose message RefuseLogin then
      // reports.
      if (typed && !typed->empty()) {
        PQfinish(conn);
        password = *typed;
        conn = TryConnect(request, target, password);
        if (PQstatus(conn) == CONNECTION_OK) {
          // Remembered only after the server accepted it, so a mistyped password is not used for
          // the next connection.
          std::lock_guard lock(PasswordsMutex());
          Typed()[KeyOf(request)] = password;
        }
      }
    }
  }
  if (!conn) Refuse(ErrorKind::CannotOpen, "The connection to the database server at " + target.server + " cannot be made.", "08001");
  if (PQstatus(conn) != CONNECTION_OK) RefuseLogin(conn, target, !password.empty());
  // The constructor is private, which std::make_shared could not reach.
  return std::shared_ptr<Session>(new Session(conn, target.server, request.busyTimeoutMs));
}

// Owns conn from here on and closes it in the destructor. A negative lock wait becomes zero.
Session::Session(PGconn* conn, std::string describedServer, int lockWaitMs)
    : conn_(conn), server_(std::move(describedServer)), source_(VersionOf(conn)), lockWait_(std::max(0, lockWaitMs)) {}

Session::~Session() { PQfinish(conn_); }

// Goes by libpq's own view of the link, not by transactionBegun_. A broken connection has an
// unknown state and so answers false, even when a transaction was under way; Usable tells that
// case apart.
bool Session::InTransaction() const noexcept {
  const PGTransactionStatusType s = PQtransactionStatus(conn_);
  return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

// Leaves the connection ready for a command or throws. A sound link only gets its forgotten
// statements dropped; a broken one is made again, unless a transaction had begun.
void Session::Usable() {
  if (PQstatus(conn_) == CONNECTION_OK) {
    DropForgotten();
    return;
  }
  // The call that found the link broken said best why.
  if (transactionBegun_ && lastFailure && lastFailure->kind == ErrorKind::ConnectionLost) Fail(*lastFailure);
  // The server rolled back the transaction's earlier work with the link. Connecting again in
  // silence would run the remaining statements without it.
  if (transactionBegun_)
    Fail(ConnectionFailure(ErrorKind::ConnectionLost,
                           "the connection to the database server at " + server_ + " was lost during the transaction",
                           source_, "08006"));
  // A returned text is the reason why the reset failed; none means that the link is up again.
  if (const std::optional<std::string> why = ResetWithin(conn_))
    Fail(ConnectionFailure(ErrorKind::ConnectionLost,
                           "the connection to the database server at " + server_ + " was lost and cannot be made again (" +
                               *why + ")",
                           source_, "08006"));
  PQsetnonblocking(conn_, 1);
  // The new server session knows none of the old prepared statements. The higher generation makes
  // each PostgresStatement prepare itself again at its next run, and the two lists of old names
  // are emptied.
  ++generation_;
  forgotten_.clear();
  preparedCommands_.clear();
}

// Keeps a copy before throwing, so that a later Usable can repeat the reason why the link was
// lost.
void Session::Fail(Failure failure) {
  lastFailure = failure;
  throw failure;
}

// A null result counts as a failure, with the reason taken from the connection. Statuses other
// than these three, such as that of a COPY, are failures as well.
void Session::Check(const PGresult* result) {
  const ExecStatusType s = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_EMPTY_QUERY) return;
  Fail(FailureOf(result, conn_, source_));
}

Result Session::Call(int sent) {
  // The command was sent while the argument was evaluated; a zero becomes a null result, which
  // Check turns into a failure.
  if (!sent) return nullptr;
  try {
    return Wait().Last();
  } catch (const Failure& failure) {
    // Thrown again by way of Fail so that lastFailure holds it.
    Fail(failure);
  }
}

Result Session::Await(CallWait& wait) {
  try {
    return wait.Next();
  } catch (const Failure& failure) {
    Fail(failure);
  }
}

// Counts the text as prepared at once, so a caller whose preparing fails must take it back with
// Unprepared. The reference stays valid until the entry is erased, since a map does not move its
// entries.
const std::string& Session::PreparedName(const std::string& sql, bool& isNew) {
  auto [it, added] = preparedCommands_.try_emplace(sql);
  if (added) it->second = NextStatementName();
  isNew = added;
  return it->second;
}

// Sends the deferred commands, each prepared on first use, then the caller's command and a
// synchronization point, and reads the results in the same order. A deferred command's failure is
// thrown in place of the last result, because the server skips everything between a failure and
// the synchronization point.
Result Session::Exchange(const std::function<int(PGconn*)>& sendLast) {
  CallWait wait = Wait();
  std::vector<std::string> commands;
  // Emptied before anything is sent, so that a failure here does not leave the commands to be run
  // a second time.
  commands.swap(deferred_);
  if (!PQenterPipelineMode(conn_)) Fail(FailureOf(nullptr, conn_, source_));
  bool sent = true;
  std::size_t results = 1;  // the last command's, after those of the deferred ones and their preparing
  for (const std::string& c : commands) {
    auto [it, isNew] = preparedCommands_.try_emplace(c);
    if (isNew) it->second = NextStatementName();
    // A new text adds two results, one for preparing and one for running. With two deferred
    // commands, one of them new, results is 1 + 2 + 1 = 4, and the fourth is the caller's.
    if (isNew) sent = sent && PQsendPrepare(conn_, it->second.c_str(), c.c_str(), 0, nullptr) == 1, ++results;
    sent = sent && PQsendQueryPrepared(conn_, it->second.c_str(), 0, nullptr, nullptr, nullptr, 0) == 1;
    ++results;
  }
  // After one failed send the rest are skipped, no result is read, and the caller's Check gets a
  // null.
  sent = sent && sendLast(conn_) == 1 && PQpipelineSync(conn_) == 1;
  std::optional<Failure> first;
  Result last;
  for (std::size_t i = 1; sent && i <= results; ++i) {
    Result r = Await(wait);
    if (!r) break;  // the connection broke
    // Reads on to the null that ends this command's results, so that the next turn starts at the
    // next command.
    while (Result rest = Await(wait)) {
    }
    const ExecStatusType s = PQresultStatus(r.get());
    // Only the first real failure is kept; the commands skipped after it report
    // PGRES_PIPELINE_ABORTED, which says nothing of the cause.
    if (i == results) last = std::move(r);
    else if (s != PGRES_COMMAND_OK && s != PGRES_PIPELINE_ABORTED && !first) first = FailureOf(r.get(), conn_, source_);
  }
  if (first) preparedCommands_.clear();  // a failed preparing may have left a command unprepared
  // The synchronization point's own result ends the exchange.
  for (int attempt = 0; sent && attempt < 4 && PQstatus(conn_) == CONNECTION_OK; ++attempt) {
    // A null may still come before the synchronization result; the bound of four attempts ends the
    // search if it never comes.
    Result r = Await(wait);
    if (!r) continue;
    if (PQresultStatus(r.get()) == PGRES_PIPELINE_SYNC) break;
  }
  // Left before the failure is thrown, so that the next command finds the connection in its normal
  // mode.
  PQexitPipelineMode(conn_);
  if (first) Fail(*first);
  return last;
}

Result Session::Exec(const std::string& sql) {
  if (HasDeferred()) {
    // libpq does not allow PQsendQuery in pipeline mode, so the form with parameters is used with
    // none.
    Result r = Exchange([&](PGconn* c) { return PQsendQueryParams(c, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0); });
    Check(r.get());
    return r;
  }
  // This plain form takes several statements in one text, such as the joined DEALLOCATEs of
  // DropForgotten.
  Result r = Call(PQsendQuery(conn_, sql.c_str()));
  Check(r.get());
  return r;
}

// Sends every value as text and leaves the types to the server. Deferred commands are not sent
// along; they go on waiting.
Result Session::ExecParams(const std::string& sql, const std::vector<std::string>& values) {
  std::vector<const char*> p;
  for (const std::string& v : values) p.push_back(v.c_str());
  Result r = Call(PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(p.size()), nullptr, p.data(), nullptr, nullptr, 0));
  Check(r.get());
  return r;
}

void Session::Forget(const std::string& name, int generation) {
  // A name from an older generation vanished with its connection. Dropping it would fail, and
  // would stop the statements behind it in the joined text.
  if (generation == generation_ && PQstatus(conn_) == CONNECTION_OK) forgotten_.push_back(name);
}

void Session::DropForgotten() noexcept {
  // Waits for an idle connection, because an error inside a transaction would make the server
  // refuse the rest of it.
  if (forgotten_.empty() || PQtransactionStatus(conn_) != PQTRANS_IDLE) return;
  std::string sql;
  for (const std::string& name : forgotten_) sql += "DEALLOCATE " + name + ";";
  // Cleared before sending, so a failed drop is not tried again.
  forgotten_.clear();
  try {
    ExecTold(sql, Origin::Engine);
  } catch (...) {
    // A statement left on the server costs it a little memory, and goes with the connection.
  }
}

// Null when the catalog knows no such table. The pointer stays valid as other relations are
// learned, since map entries do not move.
const Relation* Session::RelationOf(Oid table) {
  auto it = relations_.find(table);
  if (it == relations_.end()) {
    LearnRelations({table});
    it = relations_.find(table);
  }
  return it == relations_.end() ? nullptr : &it->second;
}

// Asks for all unknown tables in one query. The numbers go as one array literal: 16385 and 16390
// become "{16385,16390}".
void Session::LearnRelations(const std::vector<Oid>& tables) {
  std::string list;
  for (Oid t : tables)
    if (!relations_.count(t)) list += (list.empty() ? "" : ",") + std::to_string(t);
  if (list.empty()) return;
  Result r = ExecParamsTold(
      "SELECT c.oid, c.relname, CASE WHEN pg_table_is_visible(c.oid) THEN 'main' ELSE n.nspname END, c.relkind, "
      "a.attnum, a.attname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
      "LEFT JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
      "WHERE c.oid = ANY ($1::oid[])",
      {"{" + list + "}"});
  // There is a row for each column, so the relation's own fields are written again with the same
  // values. A table without columns still gives one row, with a null column number.
  for (int i = 0; i < PQntuples(r.get()); ++i) {
    Relation& rel = relations_[static_cast<Oid>(std::stoul(PQgetvalue(r.get(), i, 0)))];
    rel.name = PQgetvalue(r.get(), i, 1);
    rel.schema = PQgetvalue(r.get(), i, 2);
    rel.kind = PQgetvalue(r.get(), i, 3)[0];
    if (!PQgetisnull(r.get(), i, 4)) rel.columns[std::atoi(PQgetvalue(r.get(), i, 4))] = PQgetvalue(r.get(), i, 5);
  }
}

// Asks the catalog once per name and keeps the answer, even an empty one for a name that matches
// no table. The key position is counted from 1: in a key (b, a), b gets 1 and a gets 2, while a
// column outside the key gets 0. The name is quoted in the query, so its case matters.
const TableFacts& Session::FactsOf(const std::string& table) {
  if (auto it = tables_.find(table); it != tables_.end()) return it->second;
  Result r = ExecParamsTold(
      "SELECT a.attname, a.attnotnull, "
      "COALESCE(array_position(i.indkey::int2[], a.attnum) - array_lower(i.indkey::int2[], 1) + 1, 0), "
      "a.attidentity <> '' OR COALESCE(pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%', false), "
      "COALESCE(co.collisdeterministic, true), "
      "EXISTS (SELECT 1 FROM pg_trigger WHERE tgrelid = a.attrelid AND NOT tgisinternal) "
      "OR EXISTS (SELECT 1 FROM pg_rewrite WHERE ev_class = a.attrelid AND rulename <> '_RETURN') "
      "OR EXISTS (SELECT 1 FROM pg_class WHERE oid = a.attrelid AND relkind NOT IN ('r', 'p')) "
      "FROM pg_attribute a "
      "LEFT JOIN pg_index i ON i.indrelid = a.attrelid AND i.indisprimary "
      "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
      "LEFT JOIN pg_collation co ON co.oid = a.attcollation "
      "WHERE a.attrelid = to_regclass(quote_ident($1)) AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
      {table});
  TableFacts facts;
  std::vector<std::pair<int, std::string>> key;
  for (int i = 0; i < PQntuples(r.get()); ++i) {
    const std::string name = PQgetvalue(r.get(), i, 0);
    const int keyPosition = std::atoi(PQgetvalue(r.get(), i, 2));
    ColumnFacts& f = facts.columns[name];
    f.notNull = PQgetvalue(r.get(), i, 1)[0] == 't';
    f.primaryKey = keyPosition > 0;
    f.autoIncrement = PQgetvalue(r.get(), i, 3)[0] == 't';
    f.comparesExactly = PQgetvalue(r.get(), i, 4)[0] == 't';
    // The same for each row, as it tells of the table and not of the column.
    facts.actsBesidesRows = PQgetvalue(r.get(), i, 5)[0] == 't';
    if (keyPosition > 0) key.emplace_back(keyPosition, name);
  }
  // Rows come in column order, but the key is wanted in its own order: (2, a) and (1, b) sort to
  // b, a.
  std::sort(key.begin(), key.end());
  for (auto& [position, name] : key) facts.key.push_back(std::move(name));
  return tables_.emplace(table, std::move(facts)).first->second;
}

bool Session::ActsBesidesItsRows(const std::string& table) { return FactsOf(table).actsBesidesRows; }

}  // namespace data::engine::postgres
