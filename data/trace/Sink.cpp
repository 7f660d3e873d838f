#include "data/trace/Sink.h"

#include <algorithm>
#include <chrono>

#include "data/trace/NamedWindow.h"
#include "data/trace/Tracing.h"

namespace data::trace {

namespace {

std::int64_t NowMicros() noexcept {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

void Sink::Add(Listener* listener) {
  if (!listener) return;
  std::lock_guard lock(mutex_);
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
  MatchClocks();
  active_.store(true, std::memory_order_relaxed);
  g_listened.store(true, std::memory_order_relaxed);
  wantsState_.store(std::any_of(listeners_.begin(), listeners_.end(), [](Listener* l) { return l->WantsState(); }),
                    std::memory_order_relaxed);
}

// Waits for an event being handed out, so the listener may be destroyed as
// soon as this returns.
void Sink::Remove(Listener* listener) noexcept {
  std::lock_guard lock(mutex_);
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
  active_.store(!listeners_.empty(), std::memory_order_relaxed);
  g_listened.store(!listeners_.empty(), std::memory_order_relaxed);
  wantsState_.store(std::any_of(listeners_.begin(), listeners_.end(), [](Listener* l) { return l->WantsState(); }),
                    std::memory_order_relaxed);
}

void Sink::Emit(Event&& event) {
  std::lock_guard lock(mutex_);
  if (listeners_.empty()) return;
  // A statement's run stamps its own time with the reading that ended it.
  if (event.timeMicros == 0) event.timeMicros = NowMicros();
  if (const std::string* named = NamedWindow::OfThisThread()) event.window = *named;
  else if (namer_) event.window = WindowName();
  else event.window.clear();
  // A listener that fails must not undo the data layer's work, which is done.
  for (Listener* listener : listeners_) {
    try {
      listener->OnEvent(event);
    } catch (...) {
    }
  }
}

void Sink::EmitState(RecordsetState&& state) {
  std::lock_guard lock(mutex_);
  if (listeners_.empty()) return;
  const std::string* named = NamedWindow::OfThisThread();
  state.window = named ? *named : WindowName();
  for (Listener* listener : listeners_) {
    if (!listener->WantsState()) continue;
    try {
      listener->OnState(state);
    } catch (...) {
    }
  }
}

// Called with the mutex held. A namer that fails names no window.
std::string Sink::WindowName() const noexcept {
  if (!namer_) return {};
  try {
    return namer_();
  } catch (...) {
    return {};
  }
}

void Sink::SetWindowNamer(std::function<std::string()> namer) {
  std::lock_guard lock(mutex_);
  namer_ = std::move(namer);
}

}  // namespace data::trace
