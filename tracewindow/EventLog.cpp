#include "tracewindow/EventLog.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "tracewindow/PackedValues.h"

namespace tracewindow {

namespace {

// A block's bytes start at room for a batch's worth of values and grow by
// doubling; an emptied block is kept for the next events unless it grew
// far past that, or enough are kept already.
constexpr unsigned kMostBlockShift = 12;  // 4096 events
constexpr std::size_t kFirstRoomPerEvent = 64;
constexpr std::size_t kMostRoomKept = 8 * 1024 * 1024;
constexpr std::size_t kSpareBlocks = 4;

}  // namespace

void EventLog::Block::Grow(std::size_t size, std::size_t firstRoom) {
  const std::size_t grown = std::max({room * 2, used + size, firstRoom});
  auto more = std::make_unique_for_overwrite<char[]>(grown);
  if (used > 0) std::memcpy(more.get(), bytes.get(), used);
  bytes = std::move(more);
  room = grown;
}

// Inline, with the growing apart: taken for every event.
inline char* EventLog::Block::Take(std::size_t size, std::size_t firstRoom) {
  if (room - used < size) Grow(size, firstRoom);
  char* at = bytes.get() + used;
  used += size;
  return at;
}

void EventLog::Block::Empty() noexcept {
  records.clear();
  used = 0;
}

EventLog::EventLog(std::size_t capacity)
    : capacity_(capacity > 0 ? capacity : 1),
      blockShift_(std::min<unsigned>(kMostBlockShift, static_cast<unsigned>(std::bit_width(capacity_ - 1)))),
      blockEvents_(std::size_t{1} << blockShift_) {}

void EventLog::Append(const data::trace::Event& event) {
  std::lock_guard lock(mutex_);
  // The texts are taken before the oldest event lets go of its own, so the
  // text the newest one used is still held when it is asked for again.
  Record r;
  // Most events name no window and give no reason: no call for those.
  r.window = event.window.empty() ? TextPool::kEmpty : pool_.Acquire(event.window, lastWindow_);
  r.call = pool_.Acquire(event.call, lastCall_);
  r.sql = SqlId(event.sql);
  r.reason = event.reason.empty() ? TextPool::kEmpty : pool_.Acquire(event.reason, lastReason_);
  r.timeMicros = event.timeMicros;
  r.rows = event.rows;
  r.durationMicros = event.durationMicros;
  r.kind = event.kind;
  r.outcome = event.outcome;
  r.origin = event.origin;
  if (end_ - first_ == capacity_) DropOldest();
  try {
    Block& block = open_ && open_->records.size() < blockEvents_ ? *open_ : BlockForNext();
    r.valuesAt = block.used;
    // Packed in one look at each value where they fit; measured first, and
    // the block grown, only where they do not.
    char* const at = block.bytes.get() + block.used;
    if (const char* end = PackValuesWithin(at, block.bytes.get() + block.room, event.values)) {
      r.valuesBytes = static_cast<std::size_t>(end - at);
      block.used += r.valuesBytes;
    } else {
      r.valuesBytes = PackedBytes(event.values);
      PackValuesAt(block.Take(r.valuesBytes, blockEvents_ * kFirstRoomPerEvent), event.values);
    }
    block.records.push_back(r);
  } catch (...) {
    Release(r);
    throw;
  }
  ++end_;
}

// A statement's events share one text: a text met lately is known by its
// identity, without reading it. The log keeps a share of each such text, so
// no other text can take its identity meanwhile.
TextPool::Id EventLog::SqlId(const data::trace::SharedText& sql) {
  if (const void* identity = sql.Identity(); identity != nullptr)
    for (const RecentSql& recent : recentSqls_)
      if (recent.source.Identity() == identity && pool_.AcquireAgain(recent.id, recent.generation)) return recent.id;
  const TextPool::Id id = pool_.Acquire(sql.str(), lastSql_);
  if (sql.Identity() != nullptr && id != TextPool::kEmpty) {
    recentSqls_[nextRecentSql_] = RecentSql{sql, id, pool_.Generation(id)};
    nextRecentSql_ = (nextRecentSql_ + 1) % recentSqls_.size();
  }
  return id;
}

EventLog::Block& EventLog::BlockForNext() {
  if (!blocks_.empty() && blocks_.back().records.size() < blockEvents_) return *(open_ = &blocks_.back());
  Block block;
  if (!spare_.empty()) {
    block = std::move(spare_.back());
    spare_.pop_back();
  } else {
    block.records.reserve(blockEvents_);
  }
  block.first = end_;
  blocks_.push_back(std::move(block));
  open_ = &blocks_.back();
  return *open_;
}

void EventLog::DropOldest() noexcept {
  const Block& front = blocks_.front();
  Release(front.records[first_ - front.first]);
  ++first_;
  ++dropped_;
  if (first_ - front.first < front.records.size()) return;
  if (open_ == &blocks_.front()) open_ = nullptr;
  LetGo(std::move(blocks_.front()));
  blocks_.pop_front();
}

void EventLog::LetGo(Block&& block) noexcept {
  if (spare_.size() >= kSpareBlocks || block.room > kMostRoomKept) return;
  block.Empty();
  try {
    spare_.push_back(std::move(block));
  } catch (...) {
  }
}

const EventLog::Block& EventLog::BlockOf(std::uint64_t number) const {
  return blocks_[(number - blocks_.front().first) >> blockShift_];
}

const EventLog::Record& EventLog::RecordOf(std::uint64_t number) const {
  return BlockOf(number).records[(number - blocks_.front().first) & (blockEvents_ - 1)];
}

EventLog::Held EventLog::HeldEvents() const {
  std::lock_guard lock(mutex_);
  return Held{first_, end_, dropped_};
}

std::optional<data::trace::Event> EventLog::At(std::uint64_t number) const {
  std::lock_guard lock(mutex_);
  if (number < first_ || number >= end_) return std::nullopt;
  const Block& block = BlockOf(number);
  const Record& r = RecordOf(number);
  data::trace::Event e;
  e.kind = r.kind;
  e.timeMicros = r.timeMicros;
  e.window = pool_.Text(r.window);
  e.call = pool_.Text(r.call);
  e.sql = pool_.Text(r.sql);
  e.values = UnpackValues(std::string_view(block.bytes.get() + r.valuesAt, r.valuesBytes));
  e.rows = r.rows;
  e.durationMicros = r.durationMicros;
  e.outcome = r.outcome;
  e.origin = r.origin;
  e.reason = pool_.Text(r.reason);
  return e;
}

std::size_t EventLog::KeptTexts() const {
  std::lock_guard lock(mutex_);
  return pool_.LiveTexts();
}

void EventLog::Clear() {
  std::lock_guard lock(mutex_);
  for (std::uint64_t n = first_; n < end_; ++n) Release(RecordOf(n));
  open_ = nullptr;
  while (!blocks_.empty()) {
    LetGo(std::move(blocks_.front()));
    blocks_.pop_front();
  }
  first_ = end_;
  dropped_ = 0;
  // What the last events used is let go of too.
  recentSqls_ = {};
}

void EventLog::Release(const Record& r) noexcept {
  pool_.Release(r.window);
  pool_.Release(r.call);
  pool_.Release(r.sql);
  pool_.Release(r.reason);
}

}  // namespace tracewindow
