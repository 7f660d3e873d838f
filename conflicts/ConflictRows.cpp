#include "conflicts/ConflictRows.h"

#include <functional>

#include "data/RuntimeError.h"
#include "data/TextForm.h"

namespace conflicts {

namespace {

// Where the recordset stood, so that looking at its conflicts leaves the
// window's current row as it was.
class Place {
 public:
  explicit Place(data::Recordset& rs) : rs_(rs) {
    if (rs.RecordCount() == 0) return;
    if (rs.Bof()) where_ = Where::Bof;
    else if (rs.Eof()) where_ = Where::Eof;
    else if (!(rs.Status() & data::adRecDeleted)) bookmark_ = rs.GetBookmark();
  }
  bool Is(const data::Bookmark& b) const { return bookmark_ && *bookmark_ == b; }
  void Restore() const {
    if (rs_.RecordCount() == 0) return;
    if (bookmark_) rs_.SetBookmark(*bookmark_);
    else if (where_ == Where::Bof) rs_.MoveFirst(), rs_.MovePrevious();
    else if (where_ == Where::Eof) rs_.MoveLast(), rs_.MoveNext();
  }

 private:
  enum class Where { Row, Bof, Eof };
  data::Recordset& rs_;
  Where where_ = Where::Row;
  std::optional<data::Bookmark> bookmark_;
};

std::string KeyOf(data::Recordset& rs) {
  const data::Field id = rs.Fields(0L);
  return id.Name() + " " + data::ToText(id.OriginalValue());
}

ConflictRow RowHere(data::Recordset& rs) {
  ConflictRow row{rs.GetBookmark(), KeyOf(rs), rs.Status(), {}};
  const data::Fields fields = rs.Fields();
  for (long c = 0; c < fields.Count(); ++c) {
    const data::Field f = fields.Item(c);
    FieldConflict field{f.Name(), f.GetValue(), f.OriginalValue(), f.UnderlyingValue()};
    if (field.MineDiffers() || (!row.DeletedInDatabase() && field.TheirsDiffers())) row.fields.push_back(std::move(field));
  }
  return row;
}

// Runs `work` on the row, then puts the window's current row back where it was.
Settled OnRow(data::Recordset& rs, const ConflictRow& row, const std::function<void()>& work) {
  const Place place(rs);
  rs.SetBookmark(row.bookmark);
  try {
    work();
  } catch (...) {
    place.Restore();
    throw;
  }
  if (!place.Is(row.bookmark)) {
    place.Restore();
    return Settled::OtherRow;
  }
  return Settled::CurrentRowChanged;
}

}  // namespace

std::vector<ConflictRow> ReadConflicts(data::Recordset& rs) {
  const Place place(rs);
  std::vector<ConflictRow> rows;
  rs.SetFilter(data::adFilterConflictingRecords);
  try {
    for (; !rs.Eof(); rs.MoveNext()) rows.push_back(RowHere(rs));
  } catch (...) {
    rs.SetFilter(data::adFilterNone);
    place.Restore();
    throw;
  }
  rs.SetFilter(data::adFilterNone);
  place.Restore();
  return rows;
}

Settled KeepMine(data::Recordset& rs, const ConflictRow& row) {
  const Settled settled = OnRow(rs, row, [&] { rs.Resync(data::adAffectCurrent, data::adResyncUnderlyingValues); });
  return settled == Settled::OtherRow ? settled : Settled::CurrentRowKept;
}

Settled TakeTheirs(data::Recordset& rs, const ConflictRow& row) {
  return OnRow(rs, row, [&] {
    try {
      rs.Resync(data::adAffectCurrent, data::adResyncAllValues);
    } catch (const data::RuntimeError& e) {
      // Gone from the database: that is what taking theirs means here.
      if (!(row.DeletedInDatabase() && e.Number() == data::ErrorNumber::RowDeleted)) throw;
    }
    if (!(rs.Status() & data::adRecDBDeleted)) return;
    // The row has left, as a deleted one does; the next row takes its place.
    if (rs.RecordCount() == 0) return;
    rs.MoveNext();
    if (rs.Eof()) rs.MoveLast();
  });
}

}  // namespace conflicts
