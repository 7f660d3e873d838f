#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "data/trace/Event.h"
#include "tracewindow/TextPool.h"

namespace tracewindow {

// The last `capacity` events, oldest dropping off first. Every event gets a
// number in order of arrival that it keeps while it is held, so a view can
// say which it shows while more arrive. Appending is safe from any thread;
// the texts a batch repeats are kept once and its values packed.
class EventLog {
 public:
  static constexpr std::size_t kCapacity = 100'000;

  explicit EventLog(std::size_t capacity = kCapacity);
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  void Append(const data::trace::Event& event);

  // The numbers held, [first, end), and how many older ones dropped off
  // since the log was last cleared.
  struct Held {
    std::uint64_t first = 0, end = 0, dropped = 0;
    std::uint64_t Count() const noexcept { return end - first; }
  };
  Held HeldEvents() const;

  // The event with this number as it arrived (its values unpacked);
  // nullopt once it has dropped off or been cleared.
  std::optional<data::trace::Event> At(std::uint64_t number) const;

  void Clear();

  std::size_t Capacity() const noexcept { return capacity_; }
  // How many distinct texts the log keeps for the events it holds.
  std::size_t KeptTexts() const;

 private:
  // An event as the log keeps it: its texts by their number in the pool,
  // its values packed in its block's bytes.
  struct Record {
    std::int64_t timeMicros = 0, rows = -1, durationMicros = 0;
    std::size_t valuesAt = 0, valuesBytes = 0;
    TextPool::Id window = 0, call = 0, sql = 0, reason = 0;
    data::trace::EventKind kind = data::trace::EventKind::Call;
    data::trace::Outcome outcome = data::trace::Outcome::Done;
    data::trace::Origin origin = data::trace::Origin::Learner;
  };
  // Events that arrived one after another, so many that a block is let go
  // of, or used again, as a whole: records of one size and one run of bytes
  // for the values of them all, so that logging an event asks for no memory
  // of its own.
  struct Block {
    std::uint64_t first = 0;  // the number of records[0]
    std::vector<Record> records;
    std::unique_ptr<char[]> bytes;
    std::size_t used = 0, room = 0;
    char* Take(std::size_t size, std::size_t firstRoom);
    void Grow(std::size_t size, std::size_t firstRoom);
    void Empty() noexcept;
  };

  TextPool::Id SqlId(const data::trace::SharedText& sql);
  Block& BlockForNext();
  void DropOldest() noexcept;
  void LetGo(Block&& block) noexcept;
  void Release(const Record& record) noexcept;
  // Of an event held.
  const Block& BlockOf(std::uint64_t number) const;
  const Record& RecordOf(std::uint64_t number) const;

  const std::size_t capacity_;
  // A power of two no more than twice the capacity, so that a small log
  // keeps little more than it holds, and a number finds its block by a shift.
  const unsigned blockShift_;
  const std::size_t blockEvents_;
  mutable std::mutex mutex_;
  TextPool pool_;
  // Every block but the last holds blockEvents_ records; the first may
  // still hold some of events that dropped off.
  std::deque<Block> blocks_;
  // The last block while it takes events, so that an event is put without
  // looking through the blocks; null when there is none.
  Block* open_ = nullptr;
  std::vector<Block> spare_;  // emptied, kept for the next events
  std::uint64_t first_ = 0, end_ = 0, dropped_ = 0;
  // The texts the last event used, tried first for the next.
  TextPool::Id lastWindow_ = 0, lastCall_ = 0, lastSql_ = 0, lastReason_ = 0;
  // The statements met last, known again by their text's identity: a send
  // whose rows change different columns runs a few statements in turn.
  struct RecentSql {
    data::trace::SharedText source;  // a share of it, so no other text takes its identity
    TextPool::Id id = TextPool::kEmpty;
    std::uint32_t generation = 0;
  };
  std::array<RecentSql, 8> recentSqls_;
  std::size_t nextRecentSql_ = 0;
};

}  // namespace tracewindow
