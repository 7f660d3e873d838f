#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "data/changes/ColumnMask.h"
#include "data/changes/PendingChange.h"
#include "data/values/Value.h"

namespace data {

// The changes that wait in a client recordset until UpdateBatch sends them:
// which rows are changed, new or deleted, the values a changed or new row
// holds now, and the mark a send leaves on a row it could not save. Only the
// rows that were touched have an entry; every other row is as it was read.
class ChangeSet {
 public:
  enum class State : std::uint8_t { Unmodified, Modified, New, Deleted, Gone };

  // The rows' values as read, wherever the recordset keeps them: read for a
  // send, and given what a send saved.
  class ReadRows {
   public:
    virtual RowValues Read(std::int64_t row) const = 0;
    // The row was saved: these are now its values as read.
    virtual void Replace(std::int64_t row, std::vector<Value>&& values) = 0;
    // A changed row was saved: its `changed` columns now hold these values.
    virtual void ReplaceColumns(std::int64_t row, const Value* values, const ColumnMask& changed) = 0;
    // The row was deleted from the table: its values are not needed any more.
    virtual void Forget(std::int64_t row) = 0;

   protected:
    ~ReadRows() = default;
  };

  explicit ChangeSet(std::size_t columns) : columns_(columns), pool_(2 * columns) {}
  ~ChangeSet();
  ChangeSet(const ChangeSet&) = delete;
  ChangeSet& operator=(const ChangeSet&) = delete;

  State StateOf(std::int64_t row) const noexcept;
  // As Recordset::Status reports it (adRecNew, adRecModified, ... and the violation flags).
  long Status(std::int64_t row) const noexcept;
  // The values a changed or new row holds now; null for every other row,
  // whose values are those read.
  const Value* ValuesNow(std::int64_t row) const noexcept;

  // A row added by AddNew, every value Empty.
  void Add(std::int64_t row);
  // Sets one value of an unmodified, changed or new row; false when that
  // changes nothing. A changed row set back to what was read no longer waits.
  bool SetValue(std::int64_t row, int column, Value value, RowValues read);
  // Drops the row's pending change; a new row is gone. Returns the state it had.
  State Cancel(std::int64_t row);
  // Marks the row to be deleted; a new row, never sent, is simply gone. Returns the state it had.
  State Delete(std::int64_t row);

  // The rows with an entry (changed, new, deleted, or marked), in order.
  std::vector<std::int64_t> TouchedRows() const;
  // A changed row's next send compares with `base` (the values the database
  // holds now) instead of those read; its pending values and the columns it
  // changes stay, and the mark of its last send goes.
  void CompareWith(std::int64_t row, const std::vector<Value>& base);
  // Drops whatever the row had pending or marked: it is as read again.
  void Drop(std::int64_t row);
  // The row is no longer in the database. With `leaves`, its pending change
  // is dropped and the row is gone from the recordset.
  void MarkDeletedInDatabase(std::int64_t row, bool leaves);

  // What waits to be sent, deleted rows first (so that a new row may take a
  // value that a deleted row gave up), then changed rows, then new ones.
  std::vector<PendingChange> Pending(const ReadRows& rows) const;
  std::vector<PendingChange> PendingOf(std::int64_t row, const ReadRows& rows) const;

  // Takes in a committed send of `sent`: saved rows wait no more and their
  // values become those read; rows that were not saved keep waiting, marked.
  void TakeSent(const std::vector<PendingChange>& sent, SendReport& report, ReadRows& rows);

 private:
  struct Entry;

 public:
  // Every pending change in the order Pending gives them, one at a time and
  // without a list of them: what a send of all the rows walks.
  class PendingWalk final : public PendingRows {
   public:
    bool Next(PendingChange& change) override;

   private:
    friend class ChangeSet;
    PendingWalk(const ChangeSet& set, const ReadRows* rows);
    const Entry* NextEntry();

    const ChangeSet& set_;
    const ReadRows* rows_;
    std::vector<std::uint32_t> byRow_;  // the entries by row, when they are not in row order already
    std::size_t pass_ = 0;              // deleted rows, changed rows, new rows
    std::size_t at_ = 0;
  };

  std::size_t PendingCount() const noexcept { return entries_.size() - InState(State::Unmodified) - InState(State::Gone); }
  PendingWalk WalkPending(const ReadRows& rows) const { return PendingWalk(*this, &rows); }
  // As TakeSent, for a send of every row WalkPending gave.
  void TakeAllSent(SendReport& report, ReadRows& rows);

 private:
  enum class Mark : std::uint8_t { None, Conflict, Refused, DeletedInDatabase };

  // Where the entries' values live: slots of one row's values now and as
  // read, side by side in chunks that never move, so that the rows sent one
  // after another find their values one after another. A slot taken holds
  // live values, every one Empty at first; a slot given back holds none.
  class ValuePool {
   public:
    explicit ValuePool(std::size_t valuesPerSlot) : valuesPerSlot_(valuesPerSlot) {}
    ~ValuePool() = default;  // the values still live must have been ended (EndValues) or own nothing
    ValuePool(ValuePool&&) noexcept = default;
    ValuePool& operator=(ValuePool&&) noexcept = default;  // the values left must have been ended
    Value* Take();
    void Give(Value* slot) noexcept;
    // Lets every slot go at once, without ending the values left in them:
    // the owner has ended each value that owned memory.
    void Release() noexcept;

   private:
    struct FreeBytes {
      void operator()(std::byte* p) const noexcept { ::operator delete[](p, std::align_val_t{alignof(Value)}); }
    };
    std::size_t valuesPerSlot_;
    std::vector<std::unique_ptr<std::byte[], FreeBytes>> chunks_;
    std::size_t slotsInLast_ = 0, usedInLast_ = 0;
    std::vector<Value*> given_;
  };

  struct Entry {
    std::int64_t row = 0;
    // Unmodified: a row marked alone (no longer in the database), or, with
    // no mark, a vacant entry waiting to be dropped.
    State state = State::Unmodified;
    Mark mark = Mark::None;
    // Modified and New rows: one slot of the pool, the values the row holds
    // now, one per column; a Modified row's values as read, which its send
    // compares with, follow them. Null for every other row.
    Value* values = nullptr;
    ColumnMask changed = ColumnMask();  // Modified rows: where the values now differ from those read
    // Which of the slot's values may own memory (long text), so that letting
    // every slot go ends only those and touches no other value.
    ColumnMask owning = ColumnMask();
  };
  static constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;

  static bool Vacant(const Entry& entry) noexcept { return entry.state == State::Unmodified && entry.mark == Mark::None; }
  Entry* Find(std::int64_t row) noexcept;
  const Entry* Find(std::int64_t row) const noexcept;
  Entry& Append(Entry entry);
  void Store(Entry& entry, std::size_t at, Value value);
  void EndValues() noexcept;
  // Gives the entry a new state and no values, releasing those it had.
  std::size_t InState(State state) const noexcept { return inState_[static_cast<std::size_t>(state)]; }
  void SetState(Entry& entry, State state) noexcept;
  void Reset(Entry& entry, State state);
  [[gnu::always_inline]] inline void TakeOne(Entry& entry, PendingChange::Kind kind, std::vector<UnsavedRow>::iterator& unsaved,
               const std::vector<UnsavedRow>::iterator& unsavedEnd, std::vector<InsertedRow>::iterator& inserted,
               ReadRows& rows);
  void Vacate(Entry& entry, bool releaseValues);
  void AskForChangedValues(const Entry& entry) const noexcept;
  void MoveKeptValuesToFreshPool();
  void DropVacant();

  std::size_t columns_;
  ValuePool pool_;
  // The entries as the rows were first touched, found through `slots_`, the
  // entry of each row by its number. Rows are mostly touched in order, so
  // the entries are mostly in row order already, which is the order rows
  // are sent in; an entry that no longer waits is left vacant and dropped
  // with the others in one pass, so a send that saves every row ends with
  // one clearing instead of an erasure per row.
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> slots_;
  bool inRowOrder_ = true;
  std::array<std::size_t, 5> inState_{};  // entries by state; Unmodified ones are vacant or marked alone
  bool marksAlone_ = false;               // some Unmodified entry may carry a mark, and so is not vacant
  bool anyOwning_ = false;                // some value stored may own memory (the entries' `owning` marks)
};

}  // namespace data
