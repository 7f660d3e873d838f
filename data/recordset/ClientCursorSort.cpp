#include <algorithm>

#include "data/recordset/ClientCursor.h"
#include "data/values/ValueOrder.h"

// Sort: the rows shown in the order of some of their columns. The rows are
// not moved, only the order they are shown in; nulls come first.
namespace data {

void ClientCursor::Reorder(RowOrder& order, const std::vector<SortKey>& keys) const {
  std::vector<std::int64_t> rows(static_cast<std::size_t>(order.Size()));
  for (std::int64_t p = 0; p < order.Size(); ++p) rows[static_cast<std::size_t>(p)] = order.RowAt(p);
  if (keys.empty()) {
    std::sort(rows.begin(), rows.end());
  } else {
    const auto before = [&](std::int64_t a, std::int64_t b) {
      for (const SortKey& key : keys) {
        const Value x = ValueNow(a, key.column), y = ValueNow(b, key.column);
        const bool xNull = x.IsNull() || x.IsEmpty(), yNull = y.IsNull() || y.IsEmpty();
        int order = 0;
        if (xNull || yNull) order = xNull == yNull ? 0 : (xNull ? -1 : 1);
        else order = CompareValues(x, y).value_or(static_cast<int>(x.kind()) - static_cast<int>(y.kind()));
        if (order != 0) return key.descending ? order > 0 : order < 0;
      }
      return false;
    };
    std::stable_sort(rows.begin(), rows.end(), before);
  }
  order = RowOrder::Listing(rows, rowsNumbered_);
}

void ClientCursor::SetSort(const std::vector<SortKey>& keys) {
  HoldAllRows();  // every value is compared
  const std::int64_t current = where_ == Where::OnRow ? order_.RowAt(position_) : -1;
  Reorder(order_, keys);
  if (unfiltered_) Reorder(*unfiltered_, keys);
  sortKeys_ = keys;
  if (current >= 0) GoTo(static_cast<long>(order_.PositionOf(current)));
  Changed();
}

}  // namespace data
