#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/values/Constants.h"
#include "data/values/Value.h"

namespace data {

class Connection;
class Recordset;

// A saved position in one recordset. A bookmark is valid only for the
// recordset that produced it; a real bookmark's Position() is greater than 0.
struct Bookmark {
  std::uint64_t owner = 0;
  std::int64_t row = 0;
  std::int64_t Position() const noexcept { return row; }
  bool operator==(const Bookmark&) const = default;
};

// One column of the current row. A light handle: it reads and writes through
// its recordset at the moment of the call.
class Field {
 public:
  Field(const Recordset* rs, int column) : rs_(rs), column_(column) {}
  std::string Name() const;
  Value GetValue() const;               // 3021 without a current row
  // Appends the value's text form, as ToText(GetValue()) gives it (nothing
  // for Null), read straight from the row where the cursor can.
  void AppendText(std::string& out) const;
  void SetValue(const Value& v) const;  // text is converted to the column's type at once
  // The value as read, or as last sent; Null for a new row.
  Value OriginalValue() const;
  // The value in the database as of the last read, Resync, or send that
  // found the row changed by another writer; Null for a new row.
  Value UnderlyingValue() const;
  long DefinedSize() const;             // characters for text columns, else 0
  DataTypeEnum Type() const;

 private:
  const Recordset* rs_;
  int column_;
};

class Fields {
 public:
  explicit Fields(const Recordset* rs) : rs_(rs) {}
  long Count() const;
  Field Item(long index) const;              // 3265 when out of range
  Field Item(std::string_view name) const;   // case-insensitive; 3265 when absent
  Field operator[](long index) const { return Item(index); }
  Field operator[](std::string_view name) const { return Item(name); }

 private:
  const Recordset* rs_;
};

// ADO's recordset over one query. With the default cursor it streams rows
// forward-only and read-only; with CursorLocation adUseClient every row is
// held in memory and can be moved over, changed and sent back in a batch.
class Recordset {
 public:
  Recordset();
  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  void SetCursorLocation(CursorLocationEnum location);
  CursorLocationEnum CursorLocation() const noexcept;

  void Open(const std::string& source, std::shared_ptr<Connection> activeConnection,
            CursorTypeEnum cursorType = adOpenUnspecified, LockTypeEnum lockType = adLockUnspecified,
            long options = adCmdUnspecified);
  void Close();
  ObjectStateEnum State() const noexcept;
  // Of an open recordset, what it really is (RecordsetOptions.cpp): a
  // client cursor is always static, and read-only unless opened to change
  // rows; of a closed one, what the next Open is asked for.
  CursorTypeEnum CursorType() const noexcept;
  LockTypeEnum LockType() const noexcept;

  // BOF and EOF (EOF is a C macro, hence the spelling).
  bool Bof() const;
  bool Eof() const;

  void MoveFirst();
  void MoveNext();
  void MovePrevious();
  void MoveLast();
  void Move(long numRecords, BookmarkEnum start = adBookmarkCurrent);

  long AbsolutePosition() const;  // from 1, or adPosBOF / adPosEOF / adPosUnknown
  long RecordCount() const;       // -1 for a forward-only stream

  data::Fields Fields() const { return data::Fields(this); }
  Field Fields(long index) const { return Fields().Item(index); }
  Field Fields(std::string_view name) const { return Fields().Item(name); }

  // adEditNone, adEditInProgress (the current row was given a value since
  // it was last sent or moved to), adEditAdd (it was added and is being
  // filled in) or adEditDelete (it was deleted); adEditNone without a row.
  long EditMode() const;

  void AddNew();
  void CancelUpdate();
  void Delete(AffectEnum affect = adAffectCurrent);
  void UpdateBatch(AffectEnum affect = adAffectAll);
  void Requery(long options = adOptionUnspecified);

  data::Bookmark GetBookmark() const;
  void SetBookmark(const data::Bookmark& bookmark);

  // nullptr detaches: rows stay readable and editable, changes wait.
  void SetActiveConnection(std::shared_ptr<Connection> connection);
  std::shared_ptr<Connection> ActiveConnection() const;

  // For a data grid: the value at a row (0-based over the rows the recordset
  // shows, in their order) and column, read in constant time without moving
  // the current row. Client cursor only; 3021 for a row out of range.
  Value CellValue(long row0, long column) const;
  // A client recordset counts its rows while its first rows are shown:
  // RecordCount, and every other call but CellValue on the first rows, waits
  // for the count. These three ask without waiting: whether it is still
  // being taken; the rows that can be reached now (the count, once known);
  // and `then` called once it is known, at once or on the reading's thread.
  bool RecordCountPending() const noexcept;
  long RecordsAtHand() const;
  void WhenCounted(std::function<void()> then);
  // For a view about to paint the first rows: the reading in the background
  // pauses at its next block, so that it takes no processor from the paint,
  // until ReadOn, until anything waits for the rows or the count, or for a
  // tenth of a second at most. Nothing for a recordset that reads nothing more.
  // Asked before Open, it holds for that Open: the reading pauses before
  // the rest of the first rows' block, on the same terms.
  void PauseReading() noexcept;
  void ReadOn() noexcept;
  // Changes whenever the rows shown, their order or a value changes, so a
  // view can tell that it must read again.
  std::uint64_t RowsVersion() const noexcept;
  // The current row's state (RecordStatusEnum flags); 3021 without one.
  long Status() const;

  // Shows only the rows of a group (client cursor only): RecordCount, the
  // moves, AbsolutePosition and CellValue then count the rows shown, and the
  // first of them becomes current. The rows of a group are those that
  // belonged to it when the filter was set; adFilterNone shows every row.
  void SetFilter(FilterGroupEnum filter);
  FilterGroupEnum Filter() const;
  // Reads the rows' values now in the database, each found by its key
  // (client cursor, needs a connection as a send does): the current row, the
  // rows the filter shows (adAffectGroup), or every row. A row no longer in
  // the database is reported with status adRecDBDeleted and one run-time
  // error for them all, after the other rows are read.
  void Resync(AffectEnum affect = adAffectAll, ResyncEnum resync = adResyncAllValues);
  // The parts a learner tries first, each in a file of its own.
  // RecordsetUpdate.cpp: with adLockOptimistic a row's change is sent as the
  // row is left or Update is called, a deleted row at once; with
  // adLockBatchOptimistic Update ends the row's edit and the change waits for
  // UpdateBatch. CancelBatch drops pending changes without sending anything.
  void Update();
  void CancelBatch(AffectEnum affect = adAffectAll);
  // RecordsetSupports.cpp: whether every CursorOptionEnum flag given holds.
  bool Supports(long cursorOptions) const;
  // RecordsetPosition.cpp: to the row at a position from 1 (client cursor),
  // and Move counted from a bookmarked row.
  void SetAbsolutePosition(long position);
  void Move(long numRecords, const data::Bookmark& start);
  // RecordsetFind.cpp: to the next row (or previous, adSearchBackward)
  // whose field fits "Name op value", op one of = <> < > <= >= LIKE, value
  // 'text', a number or #yyyy-mm-dd#; EOF (BOF) when none does. The search
  // starts at the current row, or at `start`, skipping `skipRecords` rows.
  void Find(const std::string& criteria, long skipRecords = 0, SearchDirectionEnum direction = adSearchForward,
            const data::Bookmark* start = nullptr);
  // RecordsetSort.cpp: "Name [ASC|DESC], ..." orders the rows shown (client
  // cursor); "" gives back the order read.
  void SetSort(const std::string& sort);
  std::string Sort() const;
  // RecordsetClone.cpp: another recordset over the same rows (client
  // cursor): changes made through either are seen by both, bookmarks are
  // interchangeable, and each has its own current row (the first, at
  // first), filter and sort. adLockReadOnly makes a clone that changes nothing.
  std::shared_ptr<Recordset> Clone(LockTypeEnum lockType = adLockUnspecified);

  // Tells this recordset apart from every other of the program's run, for
  // the trace of what the data layer does; never 0.
  std::uint64_t Identity() const noexcept;

  struct Impl;  // for Field, Fields and the cursors

 private:
  std::unique_ptr<Impl> impl_;
  friend class Field;
  friend class Fields;
};

}  // namespace data
