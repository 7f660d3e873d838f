/*
 * Reads and writes fields through the recordset's Impl: names, sizes and types come from the
 * query's shape, values from the open cursor. Fields::Item turns an index or a name into a column
 * number. The Field it returns keeps only that number and the recordset's address, so the
 * recordset must outlive it.
 */
#include "data/recordset/Recordset.h"

#include "data/recordset/RecordsetImpl.h"
#include "data/recordset/RecordsetTrace.h"
#include "data/trace/SqlWithLiterals.h"
#include "data/errors/RuntimeError.h"

namespace data {

// The number is checked again on each call, since a kept handle may meet a different query after a
// Close and Open.
std::string Field::Name() const {
  return rs_->impl_->Shape().columns[static_cast<std::size_t>(rs_->impl_->CheckedColumn(column_))].name;
}

Value Field::GetValue() const { return rs_->impl_->Opened().GetValue(rs_->impl_->CheckedColumn(column_)); }

void Field::SetValue(const Value& v) const {
  RecordsetCall traced(*rs_->impl_, "Field.Value", RecordsetCall::Shown::IfNothingSent);
  const int column = rs_->impl_->CheckedColumn(column_);
  // The literal text is built only when the call is traced.
  if (traced.Traced()) {
    traced.SetDetail(Name() + " = " + trace::SqlLiteral(v));
    traced.SetValueGiven(v);
  }
  rs_->impl_->Opened().SetValue(column, v);
}

long Field::DefinedSize() const {
  return rs_->impl_->Shape().columns[static_cast<std::size_t>(rs_->impl_->CheckedColumn(column_))].definedSize;
}

DataTypeEnum Field::Type() const {
  return rs_->impl_->Shape().columns[static_cast<std::size_t>(rs_->impl_->CheckedColumn(column_))].AdoType();
}

long Fields::Count() const { return static_cast<long>(rs_->impl_->Shape().columns.size()); }

Field Fields::Item(long index) const { return Field(rs_, rs_->impl_->CheckedColumn(index)); }

Field Fields::Item(std::string_view name) const {
  const QueryShape& shape = rs_->impl_->Shape();
  const int index = shape.ColumnIndex(name);
  if (index < 0)
    throw RuntimeError(ErrorNumber::ItemNotFound, "The recordset has no field named \"" + std::string(name) +
                                                      "\" (its query is: " + shape.source + ").");
  return Field(rs_, index);
}

}  // namespace data
