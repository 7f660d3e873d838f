/*
 * Keeps a recordset's state in Impl and passes the row work to a Cursor chosen when the rows are
 * opened. Open checks its arguments, has OpenCursor prepare the query, then stores shape and
 * cursor and registers with the connection; having a cursor is what makes the recordset open. The
 * moves, AddNew and SetBookmark call LeaveRow before the cursor acts. Close and ConnectionClosing
 * drop cursor and shape, while location and connection stay for a later Open.
 */
#include "data/recordset/Recordset.h"

#include "data/recordset/ClientCursor.h"
#include "data/recordset/RecordsetImpl.h"
#include "data/recordset/RecordsetTrace.h"
#include "data/errors/RuntimeError.h"
#include "data/recordset/StreamCursor.h"

#include <utility>

namespace data {

// --- Impl ---

Recordset::Impl::~Impl() {
  // Never throw from here: a recordset that is dropped simply closes.
  if (registered && connection) connection->RemoveUser(this);
}

// Clearing registered keeps Attach and the destructor from calling RemoveUser later on the
// connection that closed. The connection pointer itself stays, and pending changes go with the
// cursor.
void Recordset::Impl::ConnectionClosing() noexcept {
  registered = false;
  cursor.reset();
  shape.reset();
}

void Recordset::Impl::ThrowClosed() {
  throw RuntimeError(ErrorNumber::ObjectClosed, "Operation is not allowed when the recordset is closed.");
}

void Recordset::Impl::ThrowNoSuchColumn(long index) const {
  const long count = static_cast<long>(Shape().columns.size());
  throw RuntimeError(ErrorNumber::ItemNotFound, "The recordset has no field number " + std::to_string(index) +
                                                    "; its fields are numbered 0 to " + std::to_string(count - 1) + ".");
}

// The phrase in forWhat completes both messages, as "send its changes through" does. The
// connection must be set, open and still have its file in place before a reference is handed out.
Connection& Recordset::Impl::UsableConnection(const char* forWhat) const {
  if (!connection)
    throw RuntimeError(ErrorNumber::ConnectionNotUsable,
                       std::string("The recordset has no connection to ") + forWhat +
                           ": set ActiveConnection to an open connection first.");
  if (connection->State() != adStateOpen)
    throw RuntimeError(ErrorNumber::ConnectionNotUsable,
                       std::string("The recordset's connection is closed, so it cannot ") + forWhat + ".");
  connection->RequireFileStillInPlace();
  return *connection;
}

// Touches no member, so when preparing the query fails Requery still has its old cursor and shape.
// It reads location, cursorType and lockType, which Open must therefore store before calling it.
Recordset::Impl::Opening Recordset::Impl::OpenCursor(Connection& conn, const std::string& query, bool paused) const {
  PreparedQuery prepared = PrepareQuery(conn, query);
  auto shapeRead = prepared.shape;
  // Streaming needs both a location other than the client and a type of unspecified or
  // forward-only: adUseServer with adOpenStatic gets a ClientCursor, as does adUseClient with
  // adOpenForwardOnly.
  const bool streaming =
      location != adUseClient && (cursorType == adOpenUnspecified || cursorType == adOpenForwardOnly);
  if (streaming) return Opening{std::make_unique<StreamCursor>(std::move(prepared)), shapeRead};
  const bool writable = lockType != adLockUnspecified && lockType != adLockReadOnly;
  return Opening{std::make_unique<ClientCursor>(std::move(prepared), writable, conn, paused), shapeRead};
}

void Recordset::Impl::Attach(std::shared_ptr<Connection> newConnection) {
  // The old connection is left before its pointer is replaced, or it would keep this Impl as a
  // user. Registration needs both a cursor and a connection: a closed recordset merely remembers
  // the connection for Open, and a null one leaves it detached.
  if (registered && connection) connection->RemoveUser(this);
  registered = false;
  connection = std::move(newConnection);
  if (cursor && connection) {
    connection->AddUser(this);
    registered = true;
  }
}

// --- Recordset ---

Recordset::Recordset() : impl_(std::make_unique<Impl>()) {}
Recordset::~Recordset() = default;

std::uint64_t Recordset::Identity() const noexcept { return impl_->identity; }

void Recordset::SetCursorLocation(CursorLocationEnum location) {
  if (impl_->cursor)
    throw RuntimeError(ErrorNumber::ObjectOpen, "CursorLocation cannot be changed while the recordset is open.");
  if (location != adUseServer && location != adUseClient)
    throw RuntimeError(ErrorNumber::WrongArguments,
                       "CursorLocation must be adUseServer or adUseClient, not " + std::to_string(location) + ".");
  impl_->location = location;
}

CursorLocationEnum Recordset::CursorLocation() const noexcept { return impl_->location; }

void Recordset::Open(const std::string& source, std::shared_ptr<Connection> activeConnection,
                     CursorTypeEnum cursorType, LockTypeEnum lockType, long options) {
  RecordsetCall traced(*impl_, "Recordset.Open");
  if (impl_->cursor) throw RuntimeError(ErrorNumber::ObjectOpen, "The recordset is already open; close it first.");
  // A pause asked for ahead of time serves one Open; it is used up here even if a later check
  // refuses the call.
  const bool paused = std::exchange(impl_->pausedAtOpen, false);
  if (cursorType < adOpenUnspecified || cursorType > adOpenStatic)
    throw RuntimeError(ErrorNumber::WrongArguments, "The cursor type " + std::to_string(cursorType) + " is not known.");
  // Zero lies between adLockUnspecified, which is -1, and the first real lock type, so the range
  // alone would let it through.
  if (lockType < adLockUnspecified || lockType == 0 || lockType > adLockBatchOptimistic)
    throw RuntimeError(ErrorNumber::WrongArguments, "The lock type " + std::to_string(lockType) + " is not known.");
  constexpr long kAsynchronous = 0x10 | 0x20 | 0x40;  // adAsyncExecute, adAsyncFetch, adAsyncFetchNonBlocking
  // adCmdUnspecified is -1, with every bit set, so it is let past before the mask is tried.
  if (options != adCmdUnspecified && (options & kAsynchronous))
    throw RuntimeError(ErrorNumber::WrongArguments, "The recordset opens its rows synchronously only.");
  // Without an argument, the connection set by SetActiveConnection or kept from an earlier Open is
  // used.
  auto connection = activeConnection ? std::move(activeConnection) : impl_->connection;
  if (!connection)
    throw RuntimeError(ErrorNumber::ConnectionNotUsable, "The recordset was given no connection to open its rows on.");
  if (connection->State() != adStateOpen)
    throw RuntimeError(ErrorNumber::ConnectionNotUsable, "The connection is closed; open it before the recordset.");
  impl_->cursorType = cursorType;
  impl_->lockType = lockType;
  Impl::Opening opened = impl_->OpenCursor(*connection, source, paused);
  impl_->source = source;
  impl_->shape = std::move(opened.shape);
  impl_->cursor = std::move(opened.cursor);
  impl_->countPending = impl_->cursor->CountPending();
  // Comes last because Attach registers only when the cursor is already in place.
  impl_->Attach(std::move(connection));
}

void Recordset::Close() {
  RecordsetCall traced(*impl_, "Recordset.Close");
  impl_->Opened();
  if (impl_->registered && impl_->connection) impl_->connection->RemoveUser(impl_.get());
  impl_->registered = false;
  impl_->cursor.reset();  // pending changes are dropped with the rows
  impl_->shape.reset();
}

ObjectStateEnum Recordset::State() const noexcept { return impl_->cursor ? adStateOpen : adStateClosed; }

bool Recordset::Bof() const { return impl_->Opened().Bof(); }
bool Recordset::Eof() const { return impl_->Opened().Eof(); }
using Shown = RecordsetCall::Shown;

void Recordset::MoveFirst() {
  RecordsetCall traced(*impl_, "MoveFirst", Shown::IfNothingSent);
  // Must come before the move, while the row being left is still current; if it throws, the move
  // is not made.
  impl_->LeaveRow();
  impl_->Opened().MoveFirst();
}
void Recordset::MoveNext() {
  RecordsetCall traced(*impl_, "MoveNext", Shown::IfNothingSent);
  impl_->LeaveRow();
  impl_->Opened().MoveNext();
}
void Recordset::MovePrevious() {
  RecordsetCall traced(*impl_, "MovePrevious", Shown::IfNothingSent);
  impl_->LeaveRow();
  impl_->Opened().MovePrevious();
}
void Recordset::MoveLast() {
  RecordsetCall traced(*impl_, "MoveLast", Shown::IfNothingSent);
  impl_->LeaveRow();
  impl_->Opened().MoveLast();
}
void Recordset::Move(long numRecords, BookmarkEnum start) {
  RecordsetCall traced(*impl_, "Move", Shown::IfNothingSent);
  impl_->LeaveRow();
  impl_->Opened().Move(numRecords, start);
}
long Recordset::AbsolutePosition() const { return impl_->Opened().AbsolutePosition(); }
long Recordset::RecordCount() const { return impl_->Opened().RecordCount(); }

long Recordset::EditMode() const { return impl_->Opened().EditMode(); }

void Recordset::AddNew() {
  RecordsetCall traced(*impl_, "AddNew", Shown::IfNothingSent);
  if (traced.Traced()) traced.SetDetail("a new row, not yet sent");
  impl_->LeaveRow();
  impl_->Opened().AddNew();
}
void Recordset::CancelUpdate() {
  RecordsetCall traced(*impl_, "CancelUpdate", Shown::IfNothingSent);
  if (traced.Traced()) traced.SetDetail("the current row's change dropped, nothing sent");
  // No LeaveRow here: leaving the row could send the very change that is to be dropped.
  impl_->Opened().CancelUpdate();
}
void Recordset::Delete(AffectEnum affect) {
  RecordsetCall traced(*impl_, "Delete", Shown::IfNothingSent);
  if (traced.Traced()) traced.SetDetail("the current row marked deleted, to be sent by UpdateBatch");
  impl_->Opened().Delete(affect);
  // Follows the cursor's Delete, as the row must be marked before it can be sent.
  impl_->SendDeleteAtOnce();
}

void Recordset::UpdateBatch(AffectEnum affect) {
  RecordsetCall traced(*impl_, "UpdateBatch");
  Cursor& cursor = impl_->Opened();
  // UsableConnection throws before the cursor is asked, so without an open connection the pending
  // changes stay as they are.
  cursor.UpdateBatch(affect, impl_->UsableConnection("send its changes through"));
}

void Recordset::Requery(long options) {
  RecordsetCall traced(*impl_, "Requery");
  Cursor& cursor = impl_->Opened();
  if (options != adOptionUnspecified && options != 0)
    throw RuntimeError(ErrorNumber::WrongArguments, "Requery takes no options but adOptionUnspecified.");
  // Only a row being edited or added blocks the call; changes whose edit has ended do not.
  if (cursor.EditInProgress())
    throw RuntimeError(ErrorNumber::NotAllowedInContext,
                       "The rows cannot be read again while the current row is being edited or added: send the "
                       "change with UpdateBatch or drop it with CancelUpdate first. Nothing was changed.");
  Connection& connection = impl_->UsableConnection("read its rows again");
  // Lets go of the old statement before the new query is prepared, so that the file is read
  // afresh. The checks come earlier because the cursor has no current row afterwards.
  cursor.StopReading();
  // The rows are replaced only once the new ones are open; pending changes go with the old rows.
  Impl::Opening opened = impl_->OpenCursor(connection, impl_->source);
  impl_->shape = std::move(opened.shape);
  impl_->cursor = std::move(opened.cursor);
  impl_->countPending = impl_->cursor->CountPending();
}

Bookmark Recordset::GetBookmark() const { return impl_->Opened().GetBookmark(); }
void Recordset::SetBookmark(const data::Bookmark& bookmark) {
  RecordsetCall traced(*impl_, "Bookmark", Shown::IfNothingSent);
  impl_->LeaveRow();
  impl_->Opened().SetBookmark(bookmark);
}

void Recordset::SetActiveConnection(std::shared_ptr<Connection> connection) {
  RecordsetCall traced(*impl_, "ActiveConnection");
  if (impl_->cursor && impl_->cursor->IsStreaming())
    throw RuntimeError(ErrorNumber::NotAllowedInContext,
                       "A forward-only recordset reads through the connection it was opened on; only a recordset "
                       "with CursorLocation adUseClient can be detached or attached.");
  if (connection && connection->State() != adStateOpen)
    throw RuntimeError(ErrorNumber::ConnectionNotUsable,
                       "The connection is not open, so the recordset cannot be attached to it.");
  // A detached recordset must hold every row before it lets go of the file.
  if (impl_->cursor) impl_->cursor->HoldAllRows();
  // Noted now because the next line empties connection.
  const bool attached = connection != nullptr;
  impl_->Attach(std::move(connection));
  if (traced.Traced() && impl_->cursor) TellAttachment(*impl_, attached);
}

std::shared_ptr<Connection> Recordset::ActiveConnection() const { return impl_->connection; }

Value Recordset::CellValue(long row0, long column) const {
  const int c = impl_->CheckedColumn(column);
  // OpenedForFirstRows stands in for Opened so that painting the first cells need not wait for the
  // row count.
  return impl_->OpenedForFirstRows().CellValue(row0, c);
}

bool Recordset::RecordCountPending() const noexcept { return impl_->cursor && impl_->countPending; }

long Recordset::RecordsAtHand() const { return impl_->OpenedForFirstRows().RowsAtHand(); }

void Recordset::WhenCounted(std::function<void()> then) {
  // With no count pending the callback runs on the caller's thread before this returns, so
  // whatever it uses must already be set up.
  if (!impl_->countPending) {
    then();
    return;
  }
  impl_->OpenedForFirstRows().WhenCounted(std::move(then));
}

// Without a cursor the request is kept for the next Open, which hands it to OpenCursor; Requery
// does not carry it over.
void Recordset::PauseReading() noexcept {
  if (impl_->cursor) impl_->cursor->PauseReading();
  else impl_->pausedAtOpen = true;
}

void Recordset::ReadOn() noexcept {
  if (impl_->cursor) impl_->cursor->ReadOn();
}

// Gives 0 while closed instead of throwing, as the function is noexcept.
std::uint64_t Recordset::RowsVersion() const noexcept { return impl_->cursor ? impl_->cursor->Version() : 0; }

long Recordset::Status() const { return impl_->Opened().Status(); }

}  // namespace data
