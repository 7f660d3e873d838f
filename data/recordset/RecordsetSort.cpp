/*
 * Orders the recordset's rows by a text of field names and directions. ParseSort cuts the text at
 * its commas, takes a direction word off the end of each part and looks up the rest in the shape.
 * SetSort reads the whole text before it leaves the row or touches the cursor, so a bad text keeps
 * the old order.
 */
#include <cctype>

#include "data/values/AsciiCase.h"
#include "data/recordset/Recordset.h"
#include "data/recordset/RecordsetImpl.h"
#include "data/recordset/RecordsetTrace.h"
#include "data/errors/RuntimeError.h"

namespace data {

namespace {

std::string Trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// The white space before the word keeps a field named "Xdesc" whole, and a part that is just
// "DESC" is taken as a field's name.
bool EndsWithWord(const std::string& text, std::string_view word) {
  return text.size() > word.size() &&
         std::isspace(static_cast<unsigned char>(text[text.size() - word.size() - 1])) &&
         EqualsIgnoringCase(std::string_view(text).substr(text.size() - word.size()), word);
}

// "Prezime DESC, [Ime]" as the columns and their directions.
std::vector<SortKey> ParseSort(const std::string& sort, const QueryShape& shape) {
  std::vector<SortKey> keys;
  std::size_t from = 0;
  // `<=` gives a trailing comma one more round: "Ime," has from == size() == 4, finds an empty
  // part and throws. A blank text ends with no keys instead.
  while (from <= sort.size()) {
    const std::size_t comma = std::min(sort.find(',', from), sort.size());
    std::string part = Trimmed(std::string_view(sort).substr(from, comma - from));
    from = comma + 1;
    if (part.empty()) {
      if (comma == sort.size() && keys.empty()) break;
      throw RuntimeError(ErrorNumber::WrongArguments, "Sort \"" + sort + "\" has an empty place between commas.");
    }
    SortKey key;
    if (EndsWithWord(part, "DESC")) {
      key.descending = true;
      part = Trimmed(std::string_view(part).substr(0, part.size() - 4));
    } else if (EndsWithWord(part, "ASC")) {
      part = Trimmed(std::string_view(part).substr(0, part.size() - 3));
    }
    // Brackets go after the direction, so "[Ime] DESC" works, and "[Order Desc]" keeps its last
    // word because it ends in "]".
    if (part.size() >= 2 && part.front() == '[' && part.back() == ']') part = part.substr(1, part.size() - 2);
    key.column = shape.ColumnIndex(part);
    if (key.column < 0)
      throw RuntimeError(ErrorNumber::ItemNotFound, "Sort names the field \"" + part + "\", which the recordset lacks.");
    keys.push_back(key);
    if (comma == sort.size()) break;
  }
  return keys;
}

}  // namespace

void Recordset::SetSort(const std::string& sort) {
  RecordsetCall traced(*impl_, "Sort", RecordsetCall::Shown::IfNothingSent);
  if (traced.Traced()) traced.SetDetail("Sort = " + sort);
  Cursor& cursor = impl_->Opened();
  const std::vector<SortKey> keys = ParseSort(sort, impl_->Shape());
  impl_->LeaveRow();
  cursor.SetSort(keys);
  // Kept only once the cursor has taken the keys, so Sort() does not report an order that failed.
  impl_->sort = Trimmed(sort);
}

std::string Recordset::Sort() const { return impl_->sort; }

}  // namespace data
