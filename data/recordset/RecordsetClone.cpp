/*
 * Gives a recordset a twin that walks the same rows. The first Clone moves the original's client
 * cursor into a shared holder and puts a ClonedCursor over it in its place; a later Clone finds
 * that cursor and takes the same holder. The twin copies the original's settings and gets a
 * ClonedCursor of its own before it is attached to the same connection.
 */
#include "data/recordset/ClonedCursor.h"
#include "data/recordset/Recordset.h"
#include "data/recordset/RecordsetImpl.h"
#include "data/recordset/RecordsetTrace.h"
#include "data/errors/RuntimeError.h"

namespace data {

namespace {

// The recordset's rows as rows that clones share, made so at its first Clone.
std::shared_ptr<ClonedCursor::Shared> ShareRows(std::unique_ptr<Cursor>& cursor, bool readOnly) {
  if (auto* cloned = dynamic_cast<ClonedCursor*>(cursor.get())) return cloned->SharedRows();
  auto* client = dynamic_cast<ClientCursor*>(cursor.get());
  if (!client)
    throw RuntimeError(ErrorNumber::NotSupported,
                       "Only a recordset that supports bookmarks can be cloned: open it with CursorLocation "
                       "adUseClient.");
  auto shared = std::make_shared<ClonedCursor::Shared>();
  // release() leaves `cursor` null until the next statement fills it, so the holder is made first.
  shared->rows.reset(static_cast<ClientCursor*>(cursor.release()));
  cursor = std::make_unique<ClonedCursor>(shared, readOnly, true);
  return shared;
}

}  // namespace

std::shared_ptr<Recordset> Recordset::Clone(LockTypeEnum lockType) {
  RecordsetCall traced(*impl_, "Clone");
  impl_->Opened();
  if (lockType != adLockUnspecified && lockType != adLockReadOnly)
    throw RuntimeError(ErrorNumber::WrongArguments,
                       "Clone takes adLockUnspecified (the original's lock) or adLockReadOnly, not " +
                           std::to_string(lockType) + ".");
  const LockTypeEnum originalLock = LockType();
  // LockType() answers adLockReadOnly for rows that cannot be updated, so their clone is read-only
  // even with adLockUnspecified.
  const bool readOnly = lockType == adLockReadOnly || originalLock == adLockReadOnly;
  std::shared_ptr<ClonedCursor::Shared> shared = ShareRows(impl_->cursor, false);
  auto clone = std::make_shared<Recordset>();
  Impl& twin = *clone->impl_;
  twin.location = impl_->location;
  twin.cursorType = impl_->cursorType;
  twin.lockType = readOnly ? adLockReadOnly : impl_->lockType;
  twin.source = impl_->source;
  twin.shape = impl_->shape;
  twin.cursor = std::make_unique<ClonedCursor>(std::move(shared), readOnly, false);
  twin.Attach(impl_->connection);
  return clone;
}

}  // namespace data
