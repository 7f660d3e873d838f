#pragma once

#include <memory>
#include <string>

#include "data/connection/Connection.h"
#include "data/recordset/Cursor.h"
#include "data/connection/Query.h"
#include "data/recordset/Recordset.h"

namespace data {

// What an open or closed recordset holds. It is a user of its connection,
// so that closing the connection closes the recordset too.
struct Recordset::Impl final : ConnectionUser {
  ~Impl();

  mutable bool countPending = false;  // the cursor's count has not been awaited yet

  void ConnectionClosing() noexcept override;

  // Every call of a field passes here, so the checks are inline. A cursor
  // still counting its rows is waited for, so that what it answers counts
  // every row.
  Cursor& Opened() const {  // 3704 when closed
    if (!cursor) ThrowClosed();
    if (countPending) AwaitCount();
    return *cursor;
  }
  // The first rows' cells, which need no count.
  Cursor& OpenedForFirstRows() const {
    if (!cursor) ThrowClosed();
    return *cursor;
  }
  void AwaitCount() const {
    cursor->AwaitCount();
    countPending = false;
  }
  const QueryShape& Shape() const {  // 3704 when closed
    if (!cursor) ThrowClosed();
    return *shape;
  }
  int CheckedColumn(long index) const {  // 3265 when out of range
    if (index < 0 || static_cast<std::size_t>(index) >= Shape().columns.size()) ThrowNoSuchColumn(index);
    return static_cast<int>(index);
  }
  [[noreturn]] static void ThrowClosed();
  [[noreturn]] void ThrowNoSuchColumn(long index) const;
  Connection& UsableConnection(const char* forWhat) const;  // 3709 when there is none, or it is closed
  struct Opening {
    std::unique_ptr<Cursor> cursor;
    std::shared_ptr<const QueryShape> shape;
  };
  Opening OpenCursor(Connection& connection, const std::string& query, bool paused = false) const;
  void Attach(std::shared_ptr<Connection> connection);

  const std::uint64_t identity = NextSequenceNumber();
  CursorLocationEnum location = adUseServer;
  CursorTypeEnum cursorType = adOpenUnspecified;
  LockTypeEnum lockType = adLockUnspecified;
  bool pausedAtOpen = false;  // PauseReading was asked before Open
  std::string source;
  std::string sort;  // as last set, "" for the order read
  // With adLockOptimistic a row's change goes as the row is left: before
  // every move, the current row's change is sent (RecordsetUpdate.cpp).
  void LeaveRow();
  bool SendsAtOnce() const noexcept;
  void SendDeleteAtOnce();
  std::shared_ptr<Connection> connection;  // destroyed after the cursor, which may hold its statement
  bool registered = false;
  std::shared_ptr<const QueryShape> shape;
  std::unique_ptr<Cursor> cursor;  // null while closed
};

}  // namespace data
