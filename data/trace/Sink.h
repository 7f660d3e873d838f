#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "data/trace/Event.h"

namespace data::trace {

// Receives what the data layer does. Called on the thread that did it (a
// client recordset's reading thread too), one call at a time: the sink
// never calls two listeners, or one listener twice, at once.
class Listener {
 public:
  virtual void OnEvent(const Event& event) = 0;
  // Only for listeners that ask for states: building one walks the pending rows.
  virtual bool WantsState() const noexcept { return false; }
  virtual void OnState(const RecordsetState& /*state*/) {}

 protected:
  ~Listener() = default;
};

// The one place the data layer tells what it does. With no listener every
// call site costs one relaxed atomic load: check Active() before building
// an event.
class Sink {
 public:
  // Inline: asked for every event told.
  static Sink& Instance() noexcept {
    static Sink sink;
    return sink;
  }

  bool Active() const noexcept { return active_.load(std::memory_order_relaxed); }
  bool WantsState() const noexcept { return wantsState_.load(std::memory_order_relaxed); }

  void Add(Listener* listener);
  void Remove(Listener* listener) noexcept;

  // Stamps the window, and the time unless the event has one, then hands
  // the event to every listener by reference: it keeps nothing of it, so a
  // caller may take back what it lent the event.
  void Emit(Event&& event);
  void EmitState(RecordsetState&& state);

  // Names the window that causes what happens now; set by the program's
  // top layer (the data layer knows no windows). Empty when unset. Called
  // on the emitting thread, so it must not touch widgets itself.
  void SetWindowNamer(std::function<std::string()> namer);

 private:
  std::string WindowName() const noexcept;

  std::atomic<bool> active_{false};
  std::atomic<bool> wantsState_{false};
  std::mutex mutex_;
  std::vector<Listener*> listeners_;
  std::function<std::string()> namer_;
};

}  // namespace data::trace
