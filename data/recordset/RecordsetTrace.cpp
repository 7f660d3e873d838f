/*
 * Tells the trace what a recordset's call did and how it left the recordset. When an outermost
 * RecordsetCall is destroyed, Ended first tells a Call event if the call was one to show and sent
 * nothing, then hands StateOf's picture to the sink if it wants states. Attachments are told apart
 * from this, by TellAttachment. Exceptions raised while telling are swallowed, so they do not
 * reach the data call.
 */
#include "data/recordset/RecordsetTrace.h"

#include "data/trace/Sink.h"
#include "data/trace/SqlWithLiterals.h"

namespace data {

namespace {

const char* LocationName(CursorLocationEnum location) { return location == adUseClient ? "adUseClient" : "adUseServer"; }

// A client cursor is always static, whatever was asked; a server one streams
// forward-only unless it was asked for another type.
const char* CursorTypeName(const Recordset::Impl& impl) {
  if (impl.cursor && impl.cursor->IsStreaming()) return "adOpenForwardOnly";
  if (impl.location == adUseClient) return "adOpenStatic";
  switch (impl.cursorType) {
    case adOpenKeyset: return "adOpenKeyset";
    case adOpenDynamic: return "adOpenDynamic";
    case adOpenStatic: return "adOpenStatic";
    default: return "adOpenForwardOnly";
  }
}

const char* LockTypeName(LockTypeEnum lock) {
  switch (lock) {
    case adLockPessimistic: return "adLockPessimistic";
    case adLockOptimistic: return "adLockOptimistic";
    case adLockBatchOptimistic: return "adLockBatchOptimistic";
    default: return "adLockReadOnly";
  }
}

// AbsolutePosition answers either a row number from 1 or one of the adPos constants, so the
// constants are sorted out before a number is printed.
std::string PositionText(const Cursor& cursor) {
  switch (const long p = cursor.AbsolutePosition()) {
    case adPosBOF: return "BOF";
    case adPosEOF: return "EOF";
    case adPosUnknown: return "no current row";
    default: return "row " + std::to_string(p);
  }
}

}  // namespace

trace::RecordsetState StateOf(const Recordset::Impl& impl) {
  trace::RecordsetState state;
  state.recordset = impl.identity;
  state.cursorLocation = LocationName(impl.location);
  state.cursorType = CursorTypeName(impl);
  // This is the lock stored in the recordset, with an unspecified one shown as adLockReadOnly.
  state.lockType = LockTypeName(impl.lockType);
  state.connected = impl.connection && impl.connection->State() == adStateOpen;
  // A closed recordset is told with its settings alone; what follows needs a cursor.
  if (!impl.cursor) return state;
  const Cursor& cursor = *impl.cursor;
  state.open = true;
  state.bof = cursor.Bof();
  state.eof = cursor.Eof();
  state.absolutePosition = cursor.AbsolutePosition();
  state.recordCount = cursor.RecordCount();
  state.editMode = cursor.EditMode();
  cursor.DescribePending(state);
  return state;
}

// Runs inside a destructor, perhaps while an exception is unwinding, where a second one escaping
// would end the program.
void RecordsetCall::Ended() noexcept {
  try {
    // Compared with the count at the start, so a call made during another unwinding is not taken
    // as failed: 1 before and 1 now is a success, 1 before and 2 now a failure.
    const bool failed = std::uncaught_exceptions() > failuresBefore_;
    const bool client = impl_.cursor && !impl_.cursor->IsStreaming();
    if (shown_ == Shown::IfNothingSent && client && !failed && trace::CurrentCall().sent == 0) {
      trace::Event event;
      event.kind = trace::EventKind::Call;
      // Without a detail the event says where the call left the cursor, such as "row 3" or "EOF".
      event.sql = detail_.empty() ? PositionText(*impl_.cursor) : detail_;
      event.values = std::move(values_);
      trace::Tell(std::move(event));
    }
    trace::Sink& sink = trace::Sink::Instance();
    // A forward-only walk would tell one state per row read, which only its
    // end changes in any way the learner can see.
    const bool streamWalk = impl_.cursor && impl_.cursor->IsStreaming() && shown_ == Shown::IfNothingSent &&
                            !failed && !impl_.cursor->Eof();
    if (sink.WantsState() && !streamWalk) sink.EmitState(StateOf(impl_));
  } catch (...) {
  }
}

void TellAttachment(const Recordset::Impl& impl, bool attached) noexcept {
  if (!trace::Tracing()) return;
  try {
    trace::Event event;
    event.kind = trace::EventKind::Attachment;
    event.recordset = impl.identity;
    event.sql = attached ? "ATTACH" : "DETACH";
    trace::Tell(std::move(event));
  } catch (...) {
  }
}

}  // namespace data
