#include "data/recordset/Recordset.h"
#include "data/recordset/RecordsetImpl.h"

namespace data {

// The layer has two cursors: a stream read forward once, and rows held on
// the client, which is a static snapshot whatever type was asked for.
CursorTypeEnum Recordset::CursorType() const noexcept {
  if (!impl_->cursor)
    return impl_->cursorType == adOpenUnspecified ? adOpenForwardOnly : impl_->cursorType;
  return impl_->cursor->IsStreaming() ? adOpenForwardOnly : adOpenStatic;
}

LockTypeEnum Recordset::LockType() const noexcept {
  const LockTypeEnum asked = impl_->lockType == adLockUnspecified ? adLockReadOnly : impl_->lockType;
  if (!impl_->cursor) return asked;
  if (impl_->cursor->IsStreaming() || !impl_->shape->Updatable()) return adLockReadOnly;
  return asked;
}

}  // namespace data
