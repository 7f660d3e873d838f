#include <algorithm>

#include "data/recordset/ClientCursor.h"

// The views of the recordsets that share one client cursor's rows (Clone).
// The rows, their values and their pending changes are shared; what each
// recordset shows of them, and where it stands, is its own. Only the view
// in use is in the cursor; the others wait, taken out whole.
namespace data {

ClientCursor::View ClientCursor::TakeView() {
  View view;
  view.current = where_ == Where::OnRow ? order_.RowAt(position_) : where_ == Where::Deleted ? deleted_ : -1;
  view.order = std::move(order_);
  view.unfiltered = std::move(unfiltered_);
  view.filter = filter_;
  view.sortKeys = sortKeys_;
  view.where = where_;
  view.position = position_;
  view.editing = editing_;
  view.beforeAddNew = beforeAddNew_;
  view.lastAdded = lastAdded_;
  view.version = version_;
  // The cursor keeps every row shown until a view is put back.
  order_ = view.unfiltered ? *view.unfiltered : view.order;
  unfiltered_.reset();
  filter_ = adFilterNone;
  return view;
}

ClientCursor::View ClientCursor::FreshView() const {
  View view;
  std::vector<std::int64_t> rows;
  const RowOrder& all = unfiltered_ ? *unfiltered_ : order_;
  for (std::int64_t p = 0; p < all.Size(); ++p) rows.push_back(all.RowAt(p));
  std::sort(rows.begin(), rows.end());
  view.order = RowOrder::Listing(rows, rowsNumbered_);
  view.where = rows.empty() ? Where::Eof : Where::OnRow;
  view.position = 0;
  view.current = rows.empty() ? -1 : rows.front();
  view.version = version_;
  return view;
}

void ClientCursor::PutView(View&& view) {
  if (view.version != version_) {
    // Another view changed the rows: the rows alive are those it shows in all.
    std::vector<std::int64_t> alive;
    const RowOrder& all = unfiltered_ ? *unfiltered_ : order_;
    for (std::int64_t p = 0; p < all.Size(); ++p) alive.push_back(all.RowAt(p));
    std::sort(alive.begin(), alive.end());
    RowOrder every = RowOrder::Listing(alive, rowsNumbered_);
    if (!view.sortKeys.empty()) {
      HoldAllRows();
      Reorder(every, view.sortKeys);
    }
    if (view.filter == adFilterNone) {
      view.order = std::move(every);
      view.unfiltered.reset();
    } else {
      std::vector<std::int64_t> shown;
      for (std::int64_t p = 0; p < view.order.Size(); ++p) {
        const std::int64_t row = view.order.RowAt(p);
        if (every.PositionOf(row) >= 0 || changes_.StateOf(row) == ChangeSet::State::Deleted) shown.push_back(row);
      }
      view.order = RowOrder::Listing(shown, rowsNumbered_);
      view.unfiltered = std::move(every);
    }
  }
  order_ = std::move(view.order);
  unfiltered_ = std::move(view.unfiltered);
  filter_ = view.filter;
  sortKeys_ = std::move(view.sortKeys);
  beforeAddNew_ = view.beforeAddNew;
  lastAdded_ = view.lastAdded;
  deleted_ = -1;
  const long count = RecordCount();
  const std::int64_t at = view.current >= 0 ? order_.PositionOf(view.current) : -1;
  if (view.where == Where::OnRow && at >= 0) {
    where_ = Where::OnRow, position_ = static_cast<long>(at);
    editing_ = view.editing;
    return;
  }
  editing_ = false;
  if (view.where == Where::Bof) {
    where_ = Where::Bof, position_ = -1;
  } else if (view.where == Where::Eof) {
    where_ = Where::Eof, position_ = count;
  } else {
    // Its row left the rows shown (deleted through this view or another): it
    // stands where the row was, as after a Delete.
    where_ = Where::Deleted, deleted_ = view.current, position_ = std::clamp(view.position, 0L, count);
  }
}

}  // namespace data
