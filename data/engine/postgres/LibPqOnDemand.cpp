// Generated from libpq-fe.h by scripts/make-libpq-on-demand.py: every
// function of the PostgreSQL client library, defined here to call the
// library's own, which is loaded the first time any of them is called
// (LibPqLoader.h). Regenerate it when the library's header gains functions.
#include <libpq-fe.h>

#include "data/engine/postgres/LibPqLoader.h"

namespace {

// Function is the pointer type to return. It cannot be deduced from the name, so the caller spells
// it out, taking it from the header's own declaration. The compiler checks that type but not the
// string: a misspelt name compiles and shows only when the function is first called.
template <class Function>
Function Real(const char* name) {
  // LibPqFunction gives an untyped address, and static_cast cannot turn a void* into a function
  // pointer. A Failure thrown while loading passes straight through here and out of the calling
  // wrapper, so callers see an exception and not a null pointer.
  return reinterpret_cast<Function>(data::engine::postgres::LibPqFunction(name));
}

}  // namespace

extern "C" {

// The signature must stay exactly as libpq-fe.h declares it. Functions with C linkage cannot be
// overloaded, so a differing parameter list is a compile error and not a second function.
PGconn * PQconnectStart(const char *conninfo) {
  // The static is set by the first call, and the language makes threads that arrive together wait
  // for one lookup. If Real throws, the static stays unset and the next call looks again. Once
  // set, a call costs a check and an indirect jump. Inside decltype the wrapper's own name gives
  // just its type; the address comes from the string, so the wrapper does not call itself.
  static const auto real = Real<decltype(&::PQconnectStart)>("PQconnectStart");
  return real(conninfo);
}

// The two arrays run in parallel, and a null keyword ends them. They are passed on as they are, so
// the library reads the caller's own arrays.
PGconn * PQconnectStartParams(const char *const *keywords, const char *const *values, int expand_dbname) {
  static const auto real = Real<decltype(&::PQconnectStartParams)>("PQconnectStartParams");
  return real(keywords, values, expand_dbname);
}

// Drives a connection begun by PQconnectStart or PQconnectStartParams. The result says whether to
// wait for the socket to be readable or writable before calling again, until it reports success or
// failure.
PostgresPollingStatusType PQconnectPoll(PGconn *conn) {
  static const auto real = Real<decltype(&::PQconnectPoll)>("PQconnectPoll");
  return real(conn);
}

// Blocks until the connection is made or has failed. A failed attempt still gives a PGconn, which
// holds the error text and has to go to PQfinish; null means that memory ran out.
PGconn * PQconnectdb(const char *conninfo) {
  static const auto real = Real<decltype(&::PQconnectdb)>("PQconnectdb");
  return real(conninfo);
}

PGconn * PQconnectdbParams(const char *const *keywords, const char *const *values, int expand_dbname) {
  static const auto real = Real<decltype(&::PQconnectdbParams)>("PQconnectdbParams");
  return real(keywords, values, expand_dbname);
}

PGconn * PQsetdbLogin(const char *pghost, const char *pgport, const char *pgoptions, const char *pgtty, const char *dbName, const char *login, const char *pwd) {
  static const auto real = Real<decltype(&::PQsetdbLogin)>("PQsetdbLogin");
  return real(pghost, pgport, pgoptions, pgtty, dbName, login, pwd);
}

// Needed for failed connections too, as the object outlives the failure. The pointer must not be
// used afterwards, nor any text that was read from the connection without copying it.
void PQfinish(PGconn *conn) {
  static const auto real = Real<decltype(&::PQfinish)>("PQfinish");
  real(conn);
}

// With no connection to work on, this can well be the call that loads the library. The array it
// gives is released with PQconninfoFree.
PQconninfoOption * PQconndefaults(void) {
  static const auto real = Real<decltype(&::PQconndefaults)>("PQconndefaults");
  return real();
}

// A null result means the string could not be parsed. The reason is then left in *errmsg, if
// errmsg is not null, and is released with PQfreemem.
PQconninfoOption * PQconninfoParse(const char *conninfo, char **errmsg) {
  static const auto real = Real<decltype(&::PQconninfoParse)>("PQconninfoParse");
  return real(conninfo, errmsg);
}

PQconninfoOption * PQconninfo(PGconn *conn) {
  static const auto real = Real<decltype(&::PQconninfo)>("PQconninfo");
  return real(conn);
}

void PQconninfoFree(PQconninfoOption *connOptions) {
  static const auto real = Real<decltype(&::PQconninfoFree)>("PQconninfoFree");
  real(connOptions);
}

// Begins a reconnection without blocking, and PQresetPoll then carries it on as PQconnectPoll does
// for a new one. A result of 0 means it could not be started, so there is nothing to poll.
int PQresetStart(PGconn *conn) {
  static const auto real = Real<decltype(&::PQresetStart)>("PQresetStart");
  return real(conn);
}

PostgresPollingStatusType PQresetPoll(PGconn *conn) {
  static const auto real = Real<decltype(&::PQresetPoll)>("PQresetPoll");
  return real(conn);
}

// Reconnects the same PGconn with the same settings, blocking meanwhile. What lived in the old
// server session, such as prepared statements and an open transaction, is gone afterwards.
void PQreset(PGconn *conn) {
  static const auto real = Real<decltype(&::PQreset)>("PQreset");
  real(conn);
}

// Copies what a cancel request needs out of the connection, so that another thread can cancel
// while this one is busy with the PGconn. The copy is released with PQfreeCancel, not PQfinish.
PGcancel * PQgetCancel(PGconn *conn) {
  static const auto real = Real<decltype(&::PQgetCancel)>("PQgetCancel");
  return real(conn);
}

void PQfreeCancel(PGcancel *cancel) {
  static const auto real = Real<decltype(&::PQfreeCancel)>("PQfreeCancel");
  real(cancel);
}

// A result of 1 says that the request was sent, not that the query stopped: the query may end
// before the request arrives. On 0 the reason is written to errbuf, within errbufsize bytes.
int PQcancel(PGcancel *cancel, char *errbuf, int errbufsize) {
  static const auto real = Real<decltype(&::PQcancel)>("PQcancel");
  return real(cancel, errbuf, errbufsize);
}

int PQrequestCancel(PGconn *conn) {
  static const auto real = Real<decltype(&::PQrequestCancel)>("PQrequestCancel");
  return real(conn);
}

// The text belongs to the connection. PostgresDatabase::ConnectedPlace copies this one, PQhost's
// and PQport's into strings at once, and turns a null into empty text.
char * PQdb(const PGconn *conn) {
  static const auto real = Real<decltype(&::PQdb)>("PQdb");
  return real(conn);
}

char * PQuser(const PGconn *conn) {
  static const auto real = Real<decltype(&::PQuser)>("PQuser");
  return real(conn);
}

char * PQpass(const PGconn *conn) {
  static const auto real = Real<decltype(&::PQpass)>("PQpass");
  return real(conn);
}

char * PQhost(const PGconn *conn) {
  static const auto real = Real<decltype(&::PQhost)>("PQhost");
  return real(conn);
}

char * PQhostaddr(const PGconn *conn) {
  static const auto real = Real<decltype(&::PQhostaddr)>("PQhostaddr");
  return real(conn);
}

char * PQport(const PGconn *conn) {
  static const auto real = Real<decltype(&::PQport)>("PQport");
  return real(conn);
}

char * PQtty(const PGconn *conn) {
  static const auto real = Real<decltype(&::PQtty)>("PQtty");
  return real(conn);
}

char * PQoptions(const PGconn *conn) {
  static const auto real = Real<decltype(&::PQoptions)>("PQoptions");
  return real(conn);
}

// Reads what the library last knew and asks the server nothing. A link dropped while idle can
// still read CONNECTION_OK, which is why PostgresDatabase::Prepare and Begin try again after a
// lost connection.
ConnStatusType PQstatus(const PGconn *conn) {
  static const auto real = Real<decltype(&::PQstatus)>("PQstatus");
  return real(conn);
}

// Answers from the connection's own record, with no round trip. It tells a transaction that is
// open and sound (PQTRANS_INTRANS) from one that has failed and awaits its rollback
// (PQTRANS_INERROR).
PGTransactionStatusType PQtransactionStatus(const PGconn *conn) {
  static const auto real = Real<decltype(&::PQtransactionStatus)>("PQtransactionStatus");
  return real(conn);
}

// Gives null for a parameter the server has not reported, so the result has to be checked before a
// string is made of it.
const char * PQparameterStatus(const PGconn *conn, const char *paramName) {
  static const auto real = Real<decltype(&::PQparameterStatus)>("PQparameterStatus");
  return real(conn, paramName);
}

int PQprotocolVersion(const PGconn *conn) {
  static const auto real = Real<decltype(&::PQprotocolVersion)>("PQprotocolVersion");
  return real(conn);
}

int PQserverVersion(const PGconn *conn) {
  static const auto real = Real<decltype(&::PQserverVersion)>("PQserverVersion");
  return real(conn);
}

// The text is about the latest operation on the connection, and a later call may replace it. Copy
// it before using the connection again.
char * PQerrorMessage(const PGconn *conn) {
  static const auto real = Real<decltype(&::PQerrorMessage)>("PQerrorMessage");
  return real(conn);
}

// Gives -1 when no connection is open. The descriptor can change while a connection is being made
// or reset, so ask again after a poll and do not keep it.
int PQsocket(const PGconn *conn) {
  static const auto real = Real<decltype(&::PQsocket)>("PQsocket");
  return real(conn);
}

int PQbackendPID(const PGconn *conn) {
  static const auto real = Real<decltype(&::PQbackendPID)>("PQbackendPID");
  return real(conn);
}

PGpipelineStatus PQpipelineStatus(const PGconn *conn) {
  static const auto real = Real<decltype(&::PQpipelineStatus)>("PQpipelineStatus");
  return real(conn);
}

int PQconnectionNeedsPassword(const PGconn *conn) {
  static const auto real = Real<decltype(&::PQconnectionNeedsPassword)>("PQconnectionNeedsPassword");
  return real(conn);
}

int PQconnectionUsedPassword(const PGconn *conn) {
  static const auto real = Real<decltype(&::PQconnectionUsedPassword)>("PQconnectionUsedPassword");
  return real(conn);
}

int PQclientEncoding(const PGconn *conn) {
  static const auto real = Real<decltype(&::PQclientEncoding)>("PQclientEncoding");
  return real(conn);
}

int PQsetClientEncoding(PGconn *conn, const char *encoding) {
  static const auto real = Real<decltype(&::PQsetClientEncoding)>("PQsetClientEncoding");
  return real(conn, encoding);
}

int PQsslInUse(PGconn *conn) {
  static const auto real = Real<decltype(&::PQsslInUse)>("PQsslInUse");
  return real(conn);
}

// An untyped pointer to the TLS library's own object, or null without TLS. It stays the
// connection's property and must not be freed by the caller.
void * PQsslStruct(PGconn *conn, const char *struct_name) {
  static const auto real = Real<decltype(&::PQsslStruct)>("PQsslStruct");
  return real(conn, struct_name);
}

const char * PQsslAttribute(PGconn *conn, const char *attribute_name) {
  static const auto real = Real<decltype(&::PQsslAttribute)>("PQsslAttribute");
  return real(conn, attribute_name);
}

const char *const * PQsslAttributeNames(PGconn *conn) {
  static const auto real = Real<decltype(&::PQsslAttributeNames)>("PQsslAttributeNames");
  return real(conn);
}

void * PQgetssl(PGconn *conn) {
  static const auto real = Real<decltype(&::PQgetssl)>("PQgetssl");
  return real(conn);
}

// Has effect only if called before the first connection is opened. Being a wrapper, it loads the
// library itself when nothing has done so yet.
void PQinitSSL(int do_init) {
  static const auto real = Real<decltype(&::PQinitSSL)>("PQinitSSL");
  real(do_init);
}

void PQinitOpenSSL(int do_ssl, int do_crypto) {
  static const auto real = Real<decltype(&::PQinitOpenSSL)>("PQinitOpenSSL");
  real(do_ssl, do_crypto);
}

int PQgssEncInUse(PGconn *conn) {
  static const auto real = Real<decltype(&::PQgssEncInUse)>("PQgssEncInUse");
  return real(conn);
}

void * PQgetgssctx(PGconn *conn) {
  static const auto real = Real<decltype(&::PQgetgssctx)>("PQgetgssctx");
  return real(conn);
}

PGVerbosity PQsetErrorVerbosity(PGconn *conn, PGVerbosity verbosity) {
  static const auto real = Real<decltype(&::PQsetErrorVerbosity)>("PQsetErrorVerbosity");
  return real(conn, verbosity);
}

PGContextVisibility PQsetErrorContextVisibility(PGconn *conn, PGContextVisibility show_context) {
  static const auto real = Real<decltype(&::PQsetErrorContextVisibility)>("PQsetErrorContextVisibility");
  return real(conn, show_context);
}

// Gives back the receiver that was set before, so a caller can restore it. The library calls proc
// from within other calls on the connection and hands it arg, which must therefore live as long as
// the receiver is set.
PQnoticeReceiver PQsetNoticeReceiver(PGconn *conn, PQnoticeReceiver proc, void *arg) {
  static const auto real = Real<decltype(&::PQsetNoticeReceiver)>("PQsetNoticeReceiver");
  return real(conn, proc, arg);
}

PQnoticeProcessor PQsetNoticeProcessor(PGconn *conn, PQnoticeProcessor proc, void *arg) {
  static const auto real = Real<decltype(&::PQsetNoticeProcessor)>("PQsetNoticeProcessor");
  return real(conn, proc, arg);
}

// Sets the lock handler for the whole process and not for one connection, so it belongs before
// threads begin to connect.
pgthreadlock_t PQregisterThreadLock(pgthreadlock_t newhandler) {
  static const auto real = Real<decltype(&::PQregisterThreadLock)>("PQregisterThreadLock");
  return real(newhandler);
}

// The stream remains the caller's and has to stay open until PQuntrace, as the library writes to
// it during later calls.
void PQtrace(PGconn *conn, FILE *debug_port) {
  static const auto real = Real<decltype(&::PQtrace)>("PQtrace");
  real(conn, debug_port);
}

void PQuntrace(PGconn *conn) {
  static const auto real = Real<decltype(&::PQuntrace)>("PQuntrace");
  real(conn);
}

void PQsetTraceFlags(PGconn *conn, int flags) {
  static const auto real = Real<decltype(&::PQsetTraceFlags)>("PQsetTraceFlags");
  real(conn, flags);
}

// Sends the text and waits for it to finish. Of several statements in one text, the last result is
// the one returned. The result is released with PQclear, and may be null when memory runs out or
// the command could not be sent.
PGresult * PQexec(PGconn *conn, const char *query) {
  static const auto real = Real<decltype(&::PQexec)>("PQexec");
  return real(conn, query);
}

// The parameter arrays hold nParams entries. A null entry in paramValues is an SQL NULL, and a
// null paramTypes leaves the types to the server. With nParams 2 and values "7" and null, $1 is 7
// and $2 is NULL. Lengths matter for binary parameters alone; resultFormat 0 asks for text and 1
// for binary.
PGresult * PQexecParams(PGconn *conn, const char *command, int nParams, const Oid *paramTypes, const char *const *paramValues, const int *paramLengths, const int *paramFormats, int resultFormat) {
  static const auto real = Real<decltype(&::PQexecParams)>("PQexecParams");
  return real(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
}

// The statement lives in the server session under stmtName and is lost with the connection. An
// empty name means the unnamed statement, which the next unnamed preparation replaces.
PGresult * PQprepare(PGconn *conn, const char *stmtName, const char *query, int nParams, const Oid *paramTypes) {
  static const auto real = Real<decltype(&::PQprepare)>("PQprepare");
  return real(conn, stmtName, query, nParams, paramTypes);
}

PGresult * PQexecPrepared(PGconn *conn, const char *stmtName, int nParams, const char *const *paramValues, const int *paramLengths, const int *paramFormats, int resultFormat) {
  static const auto real = Real<decltype(&::PQexecPrepared)>("PQexecPrepared");
  return real(conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat);
}

// Returns 1 once the command is handed over and 0 if it could not be, without waiting for the
// outcome. PostgresDatabase::EndTransaction sends its COMMIT or ROLLBACK this way, through the
// session's Call. The results must be read to the end before another command is sent.
int PQsendQuery(PGconn *conn, const char *query) {
  static const auto real = Real<decltype(&::PQsendQuery)>("PQsendQuery");
  return real(conn, query);
}

int PQsendQueryParams(PGconn *conn, const char *command, int nParams, const Oid *paramTypes, const char *const *paramValues, const int *paramLengths, const int *paramFormats, int resultFormat) {
  static const auto real = Real<decltype(&::PQsendQueryParams)>("PQsendQueryParams");
  return real(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
}

int PQsendPrepare(PGconn *conn, const char *stmtName, const char *query, int nParams, const Oid *paramTypes) {
  static const auto real = Real<decltype(&::PQsendPrepare)>("PQsendPrepare");
  return real(conn, stmtName, query, nParams, paramTypes);
}

int PQsendQueryPrepared(PGconn *conn, const char *stmtName, int nParams, const char *const *paramValues, const int *paramLengths, const int *paramFormats, int resultFormat) {
  static const auto real = Real<decltype(&::PQsendQueryPrepared)>("PQsendQueryPrepared");
  return real(conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat);
}

// Belongs right after a successful send and before the first PQgetResult. Elsewhere it returns 0
// and the rows come as one whole result.
int PQsetSingleRowMode(PGconn *conn) {
  static const auto real = Real<decltype(&::PQsetSingleRowMode)>("PQsetSingleRowMode");
  return real(conn);
}

// Call it until it gives null: until then the command is not over and a new one is refused. Each
// result that is not null needs its own PQclear. It blocks if PQisBusy would have said 1.
PGresult * PQgetResult(PGconn *conn) {
  static const auto real = Real<decltype(&::PQgetResult)>("PQgetResult");
  return real(conn);
}

int PQisBusy(PGconn *conn) {
  static const auto real = Real<decltype(&::PQisBusy)>("PQisBusy");
  return real(conn);
}

// Takes in what has arrived on the socket, and PQisBusy then tells from it whether PQgetResult
// would wait. PQisBusy reads nothing itself, so a loop without this call would never see it
// change.
int PQconsumeInput(PGconn *conn) {
  static const auto real = Real<decltype(&::PQconsumeInput)>("PQconsumeInput");
  return real(conn);
}

// Returns 0 if the connection is not idle. In this mode the blocking calls such as PQexec are
// refused, and PQexitPipelineMode succeeds once the pending results have been read.
int PQenterPipelineMode(PGconn *conn) {
  static const auto real = Real<decltype(&::PQenterPipelineMode)>("PQenterPipelineMode");
  return real(conn);
}

int PQexitPipelineMode(PGconn *conn) {
  static const auto real = Real<decltype(&::PQexitPipelineMode)>("PQexitPipelineMode");
  return real(conn);
}

// Marks a point up to which the server works as a unit: after an error it skips the commands that
// follow until the next such mark.
int PQpipelineSync(PGconn *conn) {
  static const auto real = Real<decltype(&::PQpipelineSync)>("PQpipelineSync");
  return real(conn);
}

int PQsendFlushRequest(PGconn *conn) {
  static const auto real = Real<decltype(&::PQsendFlushRequest)>("PQsendFlushRequest");
  return real(conn);
}

// Does not read the socket, so PQconsumeInput or another command must have run for new ones to be
// seen. Null means none is waiting; others are released with PQfreemem.
PGnotify * PQnotifies(PGconn *conn) {
  static const auto real = Real<decltype(&::PQnotifies)>("PQnotifies");
  return real(conn);
}

int PQputCopyData(PGconn *conn, const char *buffer, int nbytes) {
  static const auto real = Real<decltype(&::PQputCopyData)>("PQputCopyData");
  return real(conn, buffer, nbytes);
}

// A null errormsg ends the copy normally, and any other text makes the server fail it with that
// message. The outcome still has to be fetched with PQgetResult.
int PQputCopyEnd(PGconn *conn, const char *errormsg) {
  static const auto real = Real<decltype(&::PQputCopyEnd)>("PQputCopyEnd");
  return real(conn, errormsg);
}

// A positive result is the length of one row, left in *buffer and released with PQfreemem. 0 comes
// only when async is set and no row is ready, -1 means the copy is done, and -2 an error.
int PQgetCopyData(PGconn *conn, char **buffer, int async) {
  static const auto real = Real<decltype(&::PQgetCopyData)>("PQgetCopyData");
  return real(conn, buffer, async);
}

int PQgetline(PGconn *conn, char *string, int length) {
  static const auto real = Real<decltype(&::PQgetline)>("PQgetline");
  return real(conn, string, length);
}

int PQputline(PGconn *conn, const char *string) {
  static const auto real = Real<decltype(&::PQputline)>("PQputline");
  return real(conn, string);
}

int PQgetlineAsync(PGconn *conn, char *buffer, int bufsize) {
  static const auto real = Real<decltype(&::PQgetlineAsync)>("PQgetlineAsync");
  return real(conn, buffer, bufsize);
}

int PQputnbytes(PGconn *conn, const char *buffer, int nbytes) {
  static const auto real = Real<decltype(&::PQputnbytes)>("PQputnbytes");
  return real(conn, buffer, nbytes);
}

int PQendcopy(PGconn *conn) {
  static const auto real = Real<decltype(&::PQendcopy)>("PQendcopy");
  return real(conn);
}

// With arg 1, sends may return before all is written, so PQflush has to be called until it gives
// 0.
int PQsetnonblocking(PGconn *conn, int arg) {
  static const auto real = Real<decltype(&::PQsetnonblocking)>("PQsetnonblocking");
  return real(conn, arg);
}

int PQisnonblocking(const PGconn *conn) {
  static const auto real = Real<decltype(&::PQisnonblocking)>("PQisnonblocking");
  return real(conn);
}

int PQisthreadsafe(void) {
  static const auto real = Real<decltype(&::PQisthreadsafe)>("PQisthreadsafe");
  return real();
}

PGPing PQping(const char *conninfo) {
  static const auto real = Real<decltype(&::PQping)>("PQping");
  return real(conninfo);
}

PGPing PQpingParams(const char *const *keywords, const char *const *values, int expand_dbname) {
  static const auto real = Real<decltype(&::PQpingParams)>("PQpingParams");
  return real(keywords, values, expand_dbname);
}

// 0 means all was sent and -1 that it failed. 1 means some is left: wait until the socket can be
// written or read, take in any input, then call again.
int PQflush(PGconn *conn) {
  static const auto real = Real<decltype(&::PQflush)>("PQflush");
  return real(conn);
}

PGresult * PQfn(PGconn *conn, int fnid, int *result_buf, int *result_len, int result_is_int, const PQArgBlock *args, int nargs) {
  static const auto real = Real<decltype(&::PQfn)>("PQfn");
  return real(conn, fnid, result_buf, result_len, result_is_int, args, nargs);
}

// A null result is reported as PGRES_FATAL_ERROR, so one check covers both a failed command and a
// missing result.
ExecStatusType PQresultStatus(const PGresult *res) {
  static const auto real = Real<decltype(&::PQresultStatus)>("PQresultStatus");
  return real(res);
}

char * PQresStatus(ExecStatusType status) {
  static const auto real = Real<decltype(&::PQresStatus)>("PQresStatus");
  return real(status);
}

// Belongs to the result and ends with its PQclear, and is empty when there was no error.
// PQresultVerboseErrorMessage, by contrast, makes a new text that the caller releases with
// PQfreemem.
char * PQresultErrorMessage(const PGresult *res) {
  static const auto real = Real<decltype(&::PQresultErrorMessage)>("PQresultErrorMessage");
  return real(res);
}

char * PQresultVerboseErrorMessage(const PGresult *res, PGVerbosity verbosity, PGContextVisibility show_context) {
  static const auto real = Real<decltype(&::PQresultVerboseErrorMessage)>("PQresultVerboseErrorMessage");
  return real(res, verbosity, show_context);
}

// Null when the error carries no such field, as with failures found by the library itself, which
// may have no SQLSTATE.
char * PQresultErrorField(const PGresult *res, int fieldcode) {
  static const auto real = Real<decltype(&::PQresultErrorField)>("PQresultErrorField");
  return real(res, fieldcode);
}

// Row numbers run from 0 to one less than this. PostgresDatabase::NoteReads walks them so to join
// the lines of a plan.
int PQntuples(const PGresult *res) {
  static const auto real = Real<decltype(&::PQntuples)>("PQntuples");
  return real(res);
}

int PQnfields(const PGresult *res) {
  static const auto real = Real<decltype(&::PQnfields)>("PQnfields");
  return real(res);
}

int PQbinaryTuples(const PGresult *res) {
  static const auto real = Real<decltype(&::PQbinaryTuples)>("PQbinaryTuples");
  return real(res);
}

char * PQfname(const PGresult *res, int field_num) {
  static const auto real = Real<decltype(&::PQfname)>("PQfname");
  return real(res, field_num);
}

// Gives -1 when no column matches. The name is folded to lower case unless it is in double quotes:
// Id looks for id, and "Id" with its quotes looks for Id.
int PQfnumber(const PGresult *res, const char *field_name) {
  static const auto real = Real<decltype(&::PQfnumber)>("PQfnumber");
  return real(res, field_name);
}

// Gives 0 for a column that is not a plain reference to a table's column, such as count(*).
Oid PQftable(const PGresult *res, int field_num) {
  static const auto real = Real<decltype(&::PQftable)>("PQftable");
  return real(res, field_num);
}

int PQftablecol(const PGresult *res, int field_num) {
  static const auto real = Real<decltype(&::PQftablecol)>("PQftablecol");
  return real(res, field_num);
}

int PQfformat(const PGresult *res, int field_num) {
  static const auto real = Real<decltype(&::PQfformat)>("PQfformat");
  return real(res, field_num);
}

Oid PQftype(const PGresult *res, int field_num) {
  static const auto real = Real<decltype(&::PQftype)>("PQftype");
  return real(res, field_num);
}

int PQfsize(const PGresult *res, int field_num) {
  static const auto real = Real<decltype(&::PQfsize)>("PQfsize");
  return real(res, field_num);
}

int PQfmod(const PGresult *res, int field_num) {
  static const auto real = Real<decltype(&::PQfmod)>("PQfmod");
  return real(res, field_num);
}

// Gives the command's tag. PostgresDatabase::Commit relies on it: a COMMIT in a failed transaction
// succeeds with the tag ROLLBACK, which PQresultStatus alone would not show.
char * PQcmdStatus(PGresult *res) {
  static const auto real = Real<decltype(&::PQcmdStatus)>("PQcmdStatus");
  return real(res);
}

char * PQoidStatus(const PGresult *res) {
  static const auto real = Real<decltype(&::PQoidStatus)>("PQoidStatus");
  return real(res);
}

Oid PQoidValue(const PGresult *res) {
  static const auto real = Real<decltype(&::PQoidValue)>("PQoidValue");
  return real(res);
}

// Gives the row count as text, so for the tag UPDATE 3 it is "3". It is empty for commands that
// count no rows.
char * PQcmdTuples(PGresult *res) {
  static const auto real = Real<decltype(&::PQcmdTuples)>("PQcmdTuples");
  return real(res);
}

// The text belongs to the result and must be copied before PQclear. An SQL NULL reads as empty
// text, so PQgetisnull is needed to tell the two apart. PostgresDatabase::CountRows can skip that,
// as count(*) is never NULL.
char * PQgetvalue(const PGresult *res, int tup_num, int field_num) {
  static const auto real = Real<decltype(&::PQgetvalue)>("PQgetvalue");
  return real(res, tup_num, field_num);
}

// The length in bytes, needed for binary values, which may hold zero bytes that would end a C
// string early.
int PQgetlength(const PGresult *res, int tup_num, int field_num) {
  static const auto real = Real<decltype(&::PQgetlength)>("PQgetlength");
  return real(res, tup_num, field_num);
}

int PQgetisnull(const PGresult *res, int tup_num, int field_num) {
  static const auto real = Real<decltype(&::PQgetisnull)>("PQgetisnull");
  return real(res, tup_num, field_num);
}

int PQnparams(const PGresult *res) {
  static const auto real = Real<decltype(&::PQnparams)>("PQnparams");
  return real(res);
}

Oid PQparamtype(const PGresult *res, int param_num) {
  static const auto real = Real<decltype(&::PQparamtype)>("PQparamtype");
  return real(res, param_num);
}

PGresult * PQdescribePrepared(PGconn *conn, const char *stmt) {
  static const auto real = Real<decltype(&::PQdescribePrepared)>("PQdescribePrepared");
  return real(conn, stmt);
}

PGresult * PQdescribePortal(PGconn *conn, const char *portal) {
  static const auto real = Real<decltype(&::PQdescribePortal)>("PQdescribePortal");
  return real(conn, portal);
}

int PQsendDescribePrepared(PGconn *conn, const char *stmt) {
  static const auto real = Real<decltype(&::PQsendDescribePrepared)>("PQsendDescribePrepared");
  return real(conn, stmt);
}

int PQsendDescribePortal(PGconn *conn, const char *portal) {
  static const auto real = Real<decltype(&::PQsendDescribePortal)>("PQsendDescribePortal");
  return real(conn, portal);
}

// Accepts null. It frees the result's names, values and messages along with it, so pointers got
// from PQgetvalue or PQfname end here.
void PQclear(PGresult *res) {
  static const auto real = Real<decltype(&::PQclear)>("PQclear");
  real(res);
}

// For memory the library allocated and handed over, such as PQescapeLiteral's text. Results go to
// PQclear instead, as they are made of several blocks.
void PQfreemem(void *ptr) {
  static const auto real = Real<decltype(&::PQfreemem)>("PQfreemem");
  real(ptr);
}

PGresult * PQmakeEmptyPGresult(PGconn *conn, ExecStatusType status) {
  static const auto real = Real<decltype(&::PQmakeEmptyPGresult)>("PQmakeEmptyPGresult");
  return real(conn, status);
}

PGresult * PQcopyResult(const PGresult *src, int flags) {
  static const auto real = Real<decltype(&::PQcopyResult)>("PQcopyResult");
  return real(src, flags);
}

int PQsetResultAttrs(PGresult *res, int numAttributes, PGresAttDesc *attDescs) {
  static const auto real = Real<decltype(&::PQsetResultAttrs)>("PQsetResultAttrs");
  return real(res, numAttributes, attDescs);
}

// The memory belongs to the result and goes with its PQclear, so it must not be freed separately.
void * PQresultAlloc(PGresult *res, size_t nBytes) {
  static const auto real = Real<decltype(&::PQresultAlloc)>("PQresultAlloc");
  return real(res, nBytes);
}

size_t PQresultMemorySize(const PGresult *res) {
  static const auto real = Real<decltype(&::PQresultMemorySize)>("PQresultMemorySize");
  return real(res);
}

// tup_num may equal the present number of rows, which adds one: with 2 rows, 2 is allowed and 3 is
// not. A len of -1 or a null value stores an SQL NULL.
int PQsetvalue(PGresult *res, int tup_num, int field_num, char *value, int len) {
  static const auto real = Real<decltype(&::PQsetvalue)>("PQsetvalue");
  return real(res, tup_num, field_num, value, len);
}

// The buffer to needs 2 * length + 1 bytes, as each byte may be doubled and a zero ends the text:
// 3 bytes of input need room for 7. No surrounding quotes are written. The connection supplies the
// encoding and the quoting rules.
size_t PQescapeStringConn(PGconn *conn, char *to, const char *from, size_t length, int *error) {
  static const auto real = Real<decltype(&::PQescapeStringConn)>("PQescapeStringConn");
  return real(conn, to, from, length, error);
}

// Unlike PQescapeStringConn it allocates the text and adds the quotes, so O'Neil becomes
// 'O''Neil'. It gives null on failure, and the text is released with PQfreemem.
char * PQescapeLiteral(PGconn *conn, const char *str, size_t len) {
  static const auto real = Real<decltype(&::PQescapeLiteral)>("PQescapeLiteral");
  return real(conn, str, len);
}

// Quotes a name and not a value: double quotes go round it and those inside are doubled, so a"b
// becomes "a""b". Mixing it up with PQescapeLiteral changes what the SQL means.
char * PQescapeIdentifier(PGconn *conn, const char *str, size_t len) {
  static const auto real = Real<decltype(&::PQescapeIdentifier)>("PQescapeIdentifier");
  return real(conn, str, len);
}

unsigned char * PQescapeByteaConn(PGconn *conn, const unsigned char *from, size_t from_length, size_t *to_length) {
  static const auto real = Real<decltype(&::PQescapeByteaConn)>("PQescapeByteaConn");
  return real(conn, from, from_length, to_length);
}

unsigned char * PQunescapeBytea(const unsigned char *strtext, size_t *retbuflen) {
  static const auto real = Real<decltype(&::PQunescapeBytea)>("PQunescapeBytea");
  return real(strtext, retbuflen);
}

size_t PQescapeString(char *to, const char *from, size_t length) {
  static const auto real = Real<decltype(&::PQescapeString)>("PQescapeString");
  return real(to, from, length);
}

unsigned char * PQescapeBytea(const unsigned char *from, size_t from_length, size_t *to_length) {
  static const auto real = Real<decltype(&::PQescapeBytea)>("PQescapeBytea");
  return real(from, from_length, to_length);
}

void PQprint(FILE *fout, const PGresult *res, const PQprintOpt *ps) {
  static const auto real = Real<decltype(&::PQprint)>("PQprint");
  real(fout, res, ps);
}

void PQdisplayTuples(const PGresult *res, FILE *fp, int fillAlign, const char *fieldSep, int printHeader, int quiet) {
  static const auto real = Real<decltype(&::PQdisplayTuples)>("PQdisplayTuples");
  real(res, fp, fillAlign, fieldSep, printHeader, quiet);
}

void PQprintTuples(const PGresult *res, FILE *fout, int PrintAttNames, int TerseOutput, int colWidth) {
  static const auto real = Real<decltype(&::PQprintTuples)>("PQprintTuples");
  real(res, fout, PrintAttNames, TerseOutput, colWidth);
}

// Large object calls have to run within a transaction, and the descriptor is closed at its end. A
// result of -1 is a failure; 0 is a valid descriptor.
int lo_open(PGconn *conn, Oid lobjId, int mode) {
  static const auto real = Real<decltype(&::lo_open)>("lo_open");
  return real(conn, lobjId, mode);
}

int lo_close(PGconn *conn, int fd) {
  static const auto real = Real<decltype(&::lo_close)>("lo_close");
  return real(conn, fd);
}

// Gives the number of bytes read, which is less than len near the object's end, 0 at the end
// itself and -1 on failure.
int lo_read(PGconn *conn, int fd, char *buf, size_t len) {
  static const auto real = Real<decltype(&::lo_read)>("lo_read");
  return real(conn, fd, buf, len);
}

int lo_write(PGconn *conn, int fd, const char *buf, size_t len) {
  static const auto real = Real<decltype(&::lo_write)>("lo_write");
  return real(conn, fd, buf, len);
}

int lo_lseek(PGconn *conn, int fd, int offset, int whence) {
  static const auto real = Real<decltype(&::lo_lseek)>("lo_lseek");
  return real(conn, fd, offset, whence);
}

// The int offset of lo_lseek ends at 2147483647. Positions beyond that need this function, with
// lo_tell64 and lo_truncate64.
pg_int64 lo_lseek64(PGconn *conn, int fd, pg_int64 offset, int whence) {
  static const auto real = Real<decltype(&::lo_lseek64)>("lo_lseek64");
  return real(conn, fd, offset, whence);
}

Oid lo_creat(PGconn *conn, int mode) {
  static const auto real = Real<decltype(&::lo_creat)>("lo_creat");
  return real(conn, mode);
}

// A lobjId of 0 lets the server choose the number. The result is the new object's number, or 0 on
// failure.
Oid lo_create(PGconn *conn, Oid lobjId) {
  static const auto real = Real<decltype(&::lo_create)>("lo_create");
  return real(conn, lobjId);
}

int lo_tell(PGconn *conn, int fd) {
  static const auto real = Real<decltype(&::lo_tell)>("lo_tell");
  return real(conn, fd);
}

pg_int64 lo_tell64(PGconn *conn, int fd) {
  static const auto real = Real<decltype(&::lo_tell64)>("lo_tell64");
  return real(conn, fd);
}

int lo_truncate(PGconn *conn, int fd, size_t len) {
  static const auto real = Real<decltype(&::lo_truncate)>("lo_truncate");
  return real(conn, fd, len);
}

int lo_truncate64(PGconn *conn, int fd, pg_int64 len) {
  static const auto real = Real<decltype(&::lo_truncate64)>("lo_truncate64");
  return real(conn, fd, len);
}

int lo_unlink(PGconn *conn, Oid lobjId) {
  static const auto real = Real<decltype(&::lo_unlink)>("lo_unlink");
  return real(conn, lobjId);
}

// The file is read by this program on its own machine, not by the server. lo_export likewise
// writes its file here.
Oid lo_import(PGconn *conn, const char *filename) {
  static const auto real = Real<decltype(&::lo_import)>("lo_import");
  return real(conn, filename);
}

Oid lo_import_with_oid(PGconn *conn, const char *filename, Oid lobjId) {
  static const auto real = Real<decltype(&::lo_import_with_oid)>("lo_import_with_oid");
  return real(conn, filename, lobjId);
}

int lo_export(PGconn *conn, Oid lobjId, const char *filename) {
  static const auto real = Real<decltype(&::lo_export)>("lo_export");
  return real(conn, lobjId, filename);
}

// Tells the version of the library loaded at run time, which may differ from that of the header
// this was built with. It needs no connection.
int PQlibVersion(void) {
  static const auto real = Real<decltype(&::PQlibVersion)>("PQlibVersion");
  return real();
}

int PQmblen(const char *s, int encoding) {
  static const auto real = Real<decltype(&::PQmblen)>("PQmblen");
  return real(s, encoding);
}

// Differs from PQmblen in not counting past the text's closing zero when its last character is cut
// short.
int PQmblenBounded(const char *s, int encoding) {
  static const auto real = Real<decltype(&::PQmblenBounded)>("PQmblenBounded");
  return real(s, encoding);
}

int PQdsplen(const char *s, int encoding) {
  static const auto real = Real<decltype(&::PQdsplen)>("PQdsplen");
  return real(s, encoding);
}

int PQenv2encoding(void) {
  static const auto real = Real<decltype(&::PQenv2encoding)>("PQenv2encoding");
  return real();
}

char * PQencryptPassword(const char *passwd, const char *user) {
  static const auto real = Real<decltype(&::PQencryptPassword)>("PQencryptPassword");
  return real(passwd, user);
}

// Hashes the password on this side, so that it need not be sent in the clear. A null algorithm
// asks the server for its setting, which needs a connection that is free for a query. The result
// is released with PQfreemem, and null means failure.
char * PQencryptPasswordConn(PGconn *conn, const char *passwd, const char *user, const char *algorithm) {
  static const auto real = Real<decltype(&::PQencryptPasswordConn)>("PQencryptPasswordConn");
  return real(conn, passwd, user, algorithm);
}

// Gives -1 for a name it does not know. pg_encoding_to_char goes the other way and gives empty
// text for an unknown number.
int pg_char_to_encoding(const char *name) {
  static const auto real = Real<decltype(&::pg_char_to_encoding)>("pg_char_to_encoding");
  return real(name);
}

const char * pg_encoding_to_char(int encoding) {
  static const auto real = Real<decltype(&::pg_encoding_to_char)>("pg_encoding_to_char");
  return real(encoding);
}

int pg_valid_server_encoding_id(int encoding) {
  static const auto real = Real<decltype(&::pg_valid_server_encoding_id)>("pg_valid_server_encoding_id");
  return real(encoding);
}

PQsslKeyPassHook_OpenSSL_type PQgetSSLKeyPassHook_OpenSSL(void) {
  static const auto real = Real<decltype(&::PQgetSSLKeyPassHook_OpenSSL)>("PQgetSSLKeyPassHook_OpenSSL");
  return real();
}

// The hook is kept for the whole process, not per connection. The library calls it when it needs
// the passphrase of a client key, and a null hook brings back the default one.
void PQsetSSLKeyPassHook_OpenSSL(PQsslKeyPassHook_OpenSSL_type hook) {
  static const auto real = Real<decltype(&::PQsetSSLKeyPassHook_OpenSSL)>("PQsetSSLKeyPassHook_OpenSSL");
  real(hook);
}

int PQdefaultSSLKeyPassHook_OpenSSL(char *buf, int size, PGconn *conn) {
  static const auto real = Real<decltype(&::PQdefaultSSLKeyPassHook_OpenSSL)>("PQdefaultSSLKeyPassHook_OpenSSL");
  return real(buf, size, conn);
}

}  // extern "C"
