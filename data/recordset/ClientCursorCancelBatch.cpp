#include "data/recordset/ClientCursor.h"
#include "data/errors/RuntimeError.h"

// CancelBatch: the rows' pending changes dropped, nothing sent. Changed rows
// hold their values as read again, deleted rows come back in their place,
// and new rows are gone.
namespace data {

void ClientCursor::DropNewRow(std::int64_t row) {
  const std::int64_t position = order_.PositionOf(row);
  changes_.Cancel(row);
  if (position < 0) {
    if (unfiltered_ && unfiltered_->PositionOf(row) >= 0) unfiltered_->Remove(unfiltered_->PositionOf(row));
    return;
  }
  const bool current = where_ == Where::OnRow && position_ == position;
  RemoveFromOrder(static_cast<long>(position));
  if (lastAdded_ == row) lastAdded_ = -1;
  if (current) GoTo(position_);  // the row after it, or EOF
  else if ((where_ == Where::OnRow || where_ == Where::Deleted) && position < position_) --position_;
  else if (where_ == Where::Eof) position_ = RecordCount();
}

void ClientCursor::CancelBatch(AffectEnum affect) {
  std::vector<std::int64_t> rows;
  switch (affect) {
    case adAffectAll: rows = changes_.TouchedRows(); break;
    case adAffectGroup:
      if (filter_ == adFilterNone)
        throw RuntimeError(ErrorNumber::WrongArguments,
                           "CancelBatch with adAffectGroup drops the changes of the rows a filter shows: set Filter first.");
      for (std::int64_t p = 0; p < order_.Size(); ++p) rows.push_back(order_.RowAt(p));
      break;
    case adAffectCurrent:
      if (where_ == Where::OnRow) rows.push_back(order_.RowAt(position_));
      else if (where_ == Where::Deleted) rows.push_back(deleted_);
      else NoCurrentRow();
      break;
    default:
      throw RuntimeError(ErrorNumber::WrongArguments,
                         "CancelBatch affects adAffectCurrent, adAffectGroup or adAffectAll, not " +
                             std::to_string(affect) + ".");
  }
  const std::int64_t deletedCurrent = where_ == Where::Deleted ? deleted_ : -1;
  for (std::int64_t row : rows) {
    switch (changes_.StateOf(row)) {
      case ChangeSet::State::New: DropNewRow(row); break;
      case ChangeSet::State::Deleted:
        changes_.Drop(row);
        ShowAgain(row);
        break;
      default: changes_.Drop(row); break;
    }
  }
  editing_ = false;
  // A current row deleted and now back is current again.
  if (deletedCurrent >= 0 && order_.PositionOf(deletedCurrent) >= 0)
    GoTo(static_cast<long>(order_.PositionOf(deletedCurrent)));
  Changed();
}

}  // namespace data
