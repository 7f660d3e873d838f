#include "conflicts/ConflictRows.h"

#include <functional>

#include "data/errors/RuntimeError.h"
#include "data/values/TextForm.h"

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
    const bool theirs = !row.DeletedInDatabase() && field.TheirsDiffers();
    if (theirs || (!row.DeletedHere() && field.MineDiffers())) row.fields.push_back(std::move(field));
  }
  return row;
}

// The row a window goes to when its current row leaves: the next one, or
// the one before it when it was the last, as a window does after Delete.
std::optional<data::Bookmark> Neighbour(data::Recordset& rs, const data::Bookmark& row) {
  rs.SetBookmark(row);
  rs.MoveNext();
  if (!rs.Eof()) return rs.GetBookmark();
  rs.SetBookmark(row);
  rs.MovePrevious();
  if (!rs.Bof()) return rs.GetBookmark();
  return std::nullopt;
}

// Runs `work` on the row, found among the conflicting rows (a row the
// learner deleted is shown only there), then shows every row again with
// the window's current row where it was, or, if that row has left, its
// neighbour. Nothing is done to a row no longer in conflict.
Settled OnRow(data::Recordset& rs, const ConflictRow& row, const std::function<void()>& work) {
  const Place place(rs);
  const bool current = place.Is(row.bookmark);
  const std::optional<data::Bookmark> after = current ? Neighbour(rs, row.bookmark) : std::nullopt;
  rs.SetFilter(data::adFilterConflictingRecords);
  try {
    rs.SetBookmark(row.bookmark);
  } catch (const data::RuntimeError&) {
    rs.SetFilter(data::adFilterNone);
    place.Restore();
    return Settled::OtherRow;
  }
  try {
    work();
  } catch (...) {
    rs.SetFilter(data::adFilterNone);
    place.Restore();
    throw;
  }
  rs.SetFilter(data::adFilterNone);
  if (!current) {
    place.Restore();
    return Settled::OtherRow;
  }
  try {
    rs.SetBookmark(row.bookmark);
  } catch (const data::RuntimeError&) {  // it has left the recordset
    if (after) rs.SetBookmark(*after);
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
  });
}

}  // namespace conflicts
