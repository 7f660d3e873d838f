#pragma once

#include <cstddef>
#include <cstdint>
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
  struct Stored {
    std::int64_t timeMicros = 0, rows = -1, durationMicros = 0;
    TextPool::Id window = 0, call = 0, sql = 0, reason = 0;
    data::trace::EventKind kind = data::trace::EventKind::Call;
    data::trace::Outcome outcome = data::trace::Outcome::Done;
    std::string values;  // PackValues
  };
  TextPool::Id SqlId(const data::trace::SharedText& sql);
  void Release(Stored& stored) noexcept;
  Stored& Slot(std::uint64_t number) { return ring_[number % capacity_]; }
  const Stored& Slot(std::uint64_t number) const { return ring_[number % capacity_]; }

  const std::size_t capacity_;
  mutable std::mutex mutex_;
  TextPool pool_;
  std::vector<Stored> ring_;  // grows to capacity_, then each slot is reused
  std::uint64_t first_ = 0, end_ = 0, dropped_ = 0;
  // The texts the last event used, tried first for the next.
  TextPool::Id lastWindow_ = 0, lastCall_ = 0, lastSql_ = 0, lastReason_ = 0;
  data::trace::SharedText lastSqlSource_;  // the text lastSql_ was made from
};

}  // namespace tracewindow
