// What a client cursor tells the trace of its state: the current row's edit
// mode and the rows that wait to be sent.
#include "data/recordset/ClientCursor.h"

namespace data {

namespace {

// The change set reads a deleted row's values for a send; the state pane
// shows only that it is deleted, so it needs no row that has not arrived.
class NoValuesRead final : public ChangeSet::ReadRows {
 public:
  explicit NoValuesRead(std::size_t columns) : empty_(columns) {}
  RowValues Read(std::int64_t) const override { return RowValues(empty_.data()); }
  void Replace(std::int64_t, std::vector<Value>&&) override {}
  void ReplaceColumns(std::int64_t, const Value*, const ColumnMask&) override {}
  void Forget(std::int64_t) override {}

 private:
  std::vector<Value> empty_;
};

trace::PendingRow::Status StatusOf(const PendingChange& change, long recordStatus) {
  using S = trace::PendingRow::Status;
  if (recordStatus & adRecConcurrencyViolation) return S::Conflict;
  if (recordStatus & adRecIntegrityViolation) return S::Refused;
  switch (change.kind) {
    case PendingChange::Kind::Insert: return S::New;
    case PendingChange::Kind::Delete: return S::Deleted;
    case PendingChange::Kind::Update: break;
  }
  return S::Changed;
}

}  // namespace

long ClientCursor::EditMode() const noexcept {
  if (where_ == Where::Deleted) return adEditDelete;
  if (where_ != Where::OnRow || !editing_) return adEditNone;
  return changes_.StateOf(order_.RowAt(position_)) == ChangeSet::State::New ? adEditAdd : adEditInProgress;
}

// Rows in the order they are sent (deleted, changed, new), each with the
// fields whose value differs from the one read.
void ClientCursor::DescribePending(trace::RecordsetState& state) const {
  const std::size_t columns = shape_->columns.size();
  const NoValuesRead noValues(columns);
  const std::vector<PendingChange> pending = changes_.Pending(noValues);
  state.pendingTotal = pending.size();
  for (const PendingChange& change : pending) {
    if (state.pending.size() >= trace::RecordsetState::kMaxPendingShown) break;
    trace::PendingRow row;
    const std::int64_t position = order_.PositionOf(change.row);
    row.position = position < 0 ? 0 : position + 1;
    row.status = StatusOf(change, changes_.Status(change.row));
    for (std::size_t c = 0; c < columns && change.kind != PendingChange::Kind::Delete; ++c) {
      const bool isNew = change.kind == PendingChange::Kind::Insert;
      const Value& now = change.now[c];
      if (isNew ? now.IsEmpty() : (change.changed ? !change.changed->Has(c) : now == change.read[c])) continue;
      row.fields.push_back(trace::FieldChange{shape_->columns[c].name, isNew ? Value() : change.read[c], now});
    }
    state.pending.push_back(std::move(row));
  }
}

}  // namespace data
