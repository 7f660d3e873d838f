#include "data/trace/RecentTexts.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>

namespace data::trace {

namespace {

constexpr std::size_t kKept = 16;
constexpr std::size_t kLongestKept = 4096;

// Set as the thread's texts are let go at its end: what it tells after
// that (an object ended after them that still tells) is made afresh.
thread_local bool t_recentEnded = false;

struct Recent {
  ~Recent() { t_recentEnded = true; }
  std::array<SharedText, kKept> texts;
  std::size_t next = 0;  // the place the next new text takes: the oldest
};

thread_local Recent t_recent;

}  // namespace

SharedText RecentText(std::string_view text) {
  if (text.size() > kLongestKept || t_recentEnded) return SharedText(std::string(text));
  Recent& recent = t_recent;
  // The newest first: a send asks for the texts the last send told.
  for (std::size_t age = 0; age < kKept; ++age) {
    const std::size_t at = (recent.next + kKept - 1 - age) % kKept;
    const SharedText& kept = recent.texts[at];
    if (kept.Identity() == nullptr) break;
    if (kept.str().size() != text.size() || std::string_view(kept.str()) != text) continue;
    // Told again while among the older half of a full row: it changes
    // places with the oldest, so that the texts told every send outlast the rest.
    if (age >= kKept / 2 && recent.texts[recent.next].Identity() != nullptr) {
      std::swap(recent.texts[at], recent.texts[recent.next]);
      recent.next = (recent.next + 1) % kKept;
      return recent.texts[(recent.next + kKept - 1) % kKept];
    }
    return kept;
  }
  SharedText made(std::string{text});
  recent.texts[recent.next] = made;
  recent.next = (recent.next + 1) % kKept;
  return made;
}

}  // namespace data::trace
