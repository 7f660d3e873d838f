/*
 * Swaps views in and out of one shared client cursor: Use sets the holder's view aside in its own
 * saved_ and puts this one's in, and Changing does the same after refusing a read-only clone.
 */
#include "data/recordset/ClonedCursor.h"

#include "data/errors/RuntimeError.h"

namespace data {

ClonedCursor::ClonedCursor(std::shared_ptr<Shared> shared, bool readOnly, bool takesCurrentView)
    : shared_(std::move(shared)), readOnly_(readOnly) {
  if (takesCurrentView) shared_->inUse = this;
  else saved_ = shared_->rows->FreshView();
}

// The view in the cursor goes with its recordset: the next one put back replaces it.
ClonedCursor::~ClonedCursor() {
  // A pointer left here would have the next Use write a view into a destroyed object.
  if (shared_->inUse == this) shared_->inUse = nullptr;
}

ClientCursor& ClonedCursor::Use() const {
  ClientCursor& rows = *shared_->rows;
  if (shared_->inUse == this) return rows;
  // Taken out first, since PutView overwrites the cursor's order, filter and position.
  if (const ClonedCursor* other = shared_->inUse) other->saved_ = rows.TakeView();
  rows.PutView(std::move(*saved_));
  saved_.reset();
  shared_->inUse = this;
  return rows;
}

ClientCursor& ClonedCursor::Changing() const {
  if (readOnly_)
    throw RuntimeError(ErrorNumber::NotSupported,
                       "The recordset is a read-only clone (Clone with adLockReadOnly): it changes nothing.");
  return Use();
}

}  // namespace data
