#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/recordset/Recordset.h"
#include "data/values/Value.h"

namespace conflicts {

// One field of a row whose last send failed: the learner's value, the value
// as read and the value the database holds now.
struct FieldConflict {
  std::string name;
  data::Value mine, read, inDatabase;
  bool MineDiffers() const { return !(mine == read); }
  bool TheirsDiffers() const { return !(inDatabase == read); }
};

// A row whose last send failed, with the fields that the learner or the
// other writer changed.
struct ConflictRow {
  data::Bookmark bookmark;
  std::string key;  // "UserID 3"
  long status = 0;
  std::vector<FieldConflict> fields;
  bool DeletedInDatabase() const { return (status & data::adRecDBDeleted) != 0; }
  bool DeletedHere() const { return (status & data::adRecDeleted) != 0; }  // a delete that was not sent
};

// The rows of `rs` whose last send failed, read through the conflicting
// filter; the recordset is left showing every row, on the row it stood on.
std::vector<ConflictRow> ReadConflicts(data::Recordset& rs);

// What settling a row did to the row current in the window.
enum class Settled { OtherRow, CurrentRowKept, CurrentRowChanged };

// "Keep mine": the database's values become those the next send compares
// with; the learner sends again. Raises the run-time errors of Resync.
Settled KeepMine(data::Recordset& rs, const ConflictRow& row);
// "Take theirs": the row takes the database's values and its change is
// dropped; a row the other writer deleted leaves the recordset, and when it
// was current the row after it (or the last) becomes current.
Settled TakeTheirs(data::Recordset& rs, const ConflictRow& row);

}  // namespace conflicts
