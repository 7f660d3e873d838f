#include "data/recordset/Recordset.h"
#include "data/recordset/RecordsetImpl.h"
#include "data/recordset/RecordsetTrace.h"

// The recordset's calls for conflicts with other writers: each field's value
// as read and in the database, the filter, and Resync.
namespace data {

Value Field::OriginalValue() const {
  return rs_->impl_->Opened().OriginalValue(rs_->impl_->CheckedColumn(column_));
}

Value Field::UnderlyingValue() const {
  return rs_->impl_->Opened().UnderlyingValue(rs_->impl_->CheckedColumn(column_));
}

void Recordset::SetFilter(FilterGroupEnum filter) {
  RecordsetCall traced(*impl_, "Filter", RecordsetCall::Shown::IfNothingSent);
  if (traced.Traced()) traced.SetDetail("Filter = " + std::to_string(filter));
  impl_->Opened().SetFilter(filter);
}

FilterGroupEnum Recordset::Filter() const { return impl_->Opened().Filter(); }

void Recordset::Resync(AffectEnum affect, ResyncEnum resync) {
  RecordsetCall traced(*impl_, "Resync");
  Cursor& cursor = impl_->Opened();
  cursor.Resync(affect, resync, impl_->UsableConnection("read the rows' values now in the database through"));
}

}  // namespace data
