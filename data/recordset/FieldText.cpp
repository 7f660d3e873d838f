#include "data/recordset/Cursor.h"
#include "data/recordset/RecordsetImpl.h"
#include "data/values/TextForm.h"

namespace data {

// A value's text form written into a longer text, as chapter 3.2 builds it
// for every value of a table: no Value and no string of its own per value.
void Field::AppendText(std::string& out) const {
  rs_->impl_->Opened().AppendText(rs_->impl_->CheckedColumn(column_), out);
}

void Cursor::AppendText(int column, std::string& out) const { data::AppendText(GetValue(column), out); }

}  // namespace data
