#include "data/recordset/Recordset.h"
#include "data/recordset/RecordsetImpl.h"
#include "data/recordset/RecordsetTrace.h"
#include "data/errors/RuntimeError.h"

// Sending row by row (adLockOptimistic) beside sending in a batch, and
// dropping what waits.
namespace data {

// A detached recordset keeps its changes until it is attached again, as in
// a batch: only a recordset on an open connection sends at once.
bool Recordset::Impl::SendsAtOnce() const noexcept {
  return cursor && !cursor->IsStreaming() && lockType == adLockOptimistic && connection &&
         connection->State() == adStateOpen;
}

void Recordset::Impl::LeaveRow() {
  if (!SendsAtOnce() || !cursor->EditInProgress()) return;
  cursor->UpdateBatch(adAffectCurrent, UsableConnection("send the row's change through"));
}

void Recordset::Impl::SendDeleteAtOnce() {
  if (!SendsAtOnce()) return;
  cursor->UpdateBatch(adAffectCurrent, UsableConnection("send the deletion through"));
}

void Recordset::Update() {
  RecordsetCall traced(*impl_, "Update", RecordsetCall::Shown::IfNothingSent);
  Cursor& cursor = impl_->Opened();
  if (!cursor.EditInProgress()) return;  // nothing being changed: nothing to do
  if (impl_->SendsAtOnce()) {
    cursor.UpdateBatch(adAffectCurrent, impl_->UsableConnection("send the row's change through"));
    return;
  }
  if (traced.Traced()) traced.SetDetail("the row's change kept, to be sent by UpdateBatch");
  cursor.EndEdit();
}

void Recordset::CancelBatch(AffectEnum affect) {
  RecordsetCall traced(*impl_, "CancelBatch", RecordsetCall::Shown::IfNothingSent);
  if (traced.Traced()) traced.SetDetail("the pending changes dropped, nothing sent");
  impl_->Opened().CancelBatch(affect);
}

}  // namespace data
