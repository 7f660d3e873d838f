#include "data/recordset/Recordset.h"
#include "data/recordset/RecordsetImpl.h"

namespace data {

// What each cursor can do, as the model's Supports tells it: a stream moves
// forward once and changes nothing; rows held on the client are walked both
// ways, bookmarked, found and sorted, and changed when the lock allows it.
bool Recordset::Supports(long cursorOptions) const {
  const Cursor& cursor = impl_->Opened();
  long supported = 0;
  if (!cursor.IsStreaming()) {
    supported |= adHoldRecords | adMovePrevious | adBookmark | adApproxPosition | adFind;
    const LockTypeEnum lock = LockType();
    if (lock != adLockReadOnly) {
      supported |= adAddNew | adDelete | adUpdate | adResync;
      if (lock == adLockBatchOptimistic) supported |= adUpdateBatch;
    }
  }
  return cursorOptions != 0 && (cursorOptions & ~supported) == 0;
}

}  // namespace data
