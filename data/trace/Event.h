#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/values/Value.h"
#include "data/trace/EventValues.h"
#include "data/trace/SharedText.h"

namespace data::trace {

// What an event tells of: a statement the engine ran, a connection opened or
// closed, a transaction step, a recordset detached or attached again, or a
// data-layer call that sends nothing (a move on a client recordset, AddNew, a
// field's new value), which the learner sees as a lighter row.
enum class EventKind : std::uint8_t { Statement, Connection, Transaction, Attachment, Call };

// Whom a statement ran for: the learner's work, or the engine itself (the
// catalogue it asks, a setting around a count, a reader's own transaction),
// which the learner sees as a lighter row.
enum class Origin : std::uint8_t { Learner, Engine };

// How a statement ended: done; a conflict (the row was changed or deleted
// by another writer since it was read); refused (the engine's reason).
enum class Outcome : std::uint8_t { Done, Conflict, Refused };

// One thing the data layer did, as a listener receives it. The sink fills
// in `window`, and `timeMicros` unless a statement's run stamped it with the
// reading that ended it; the rest comes from where it happened.
struct Event {
  EventKind kind = EventKind::Call;
  std::int64_t timeMicros = 0;  // since the Unix epoch, the wall clock
  std::string window;           // the window that caused it, as the sink's namer tells
  std::uint64_t recordset = 0;  // which recordset, 0 for none (a connection's own work)
  // The data-layer call behind it: "Connection.Open", "Recordset.Open",
  // "Requery", "UpdateBatch", "MoveNext", "AddNew", "Field.Value", ...
  std::string call;
  // Statement: the SQL exactly as the engine was given it, with its
  // parameters as that engine numbers them (`?NNN`, `$N`; SqlWithLiterals
  // writes the values in); Connection: "OPEN <path>" or "CLOSE <path>",
  // never the connection string; Transaction: the engine's own statement
  // that begins, marks or ends the transaction ("BEGIN IMMEDIATE",
  // "SAVEPOINT tralmona_row", "ROLLBACK TO tralmona_row", "COMMIT", ...);
  // Attachment: "DETACH" or "ATTACH"; Call: a short description ("row 3",
  // "EOF", "Ime = 'Ana'"; a field's new value also in `values`). Every
  // run of one prepared statement shares the one text it keeps.
  SharedText sql;
  // Statement: the bound values, in parameter order; lent by the run while
  // the sink hands the event out, owned by every copy of it.
  EventValues values;
  std::int64_t rows = -1;        // rows returned or changed; -1 when it does not apply
  // Statement: from its first step to its last (a query read row by row
  // includes the reading between its rows); the others: the call's own time.
  std::int64_t durationMicros = 0;
  Outcome outcome = Outcome::Done;
  Origin origin = Origin::Learner;  // Statement, Transaction: whom it ran for
  std::string reason;            // Conflict or Refused: what the learner is told
};

// One field of a pending row: the value it had when read, the value now.
struct FieldChange {
  std::string name;
  Value before, after;
};

// A row waiting to be sent, as the state pane lists it.
struct PendingRow {
  enum class Status : std::uint8_t { New, Changed, Deleted, Conflict, Refused };
  std::int64_t position = 0;  // AbsolutePosition of the row, from 1
  Status status = Status::Changed;
  std::vector<FieldChange> fields;
};

// A recordset's state after a call, for the learner to read beside the log.
struct RecordsetState {
  std::uint64_t recordset = 0;
  std::string window;  // as the sink's namer tells
  bool open = false;
  std::string cursorLocation, cursorType, lockType;  // "adUseClient", "adOpenStatic", "adLockBatchOptimistic"
  bool connected = false;
  bool bof = false, eof = false;
  long absolutePosition = 0;
  long recordCount = 0;
  long editMode = 0;  // EditModeEnum
  std::vector<PendingRow> pending;  // at most the first kMaxPendingShown, in row order
  std::size_t pendingTotal = 0;
  static constexpr std::size_t kMaxPendingShown = 500;
};

}  // namespace data::trace
