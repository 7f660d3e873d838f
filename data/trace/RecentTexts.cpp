#include "data/trace/RecentTexts.h"

#include <array>
#include <cstddef>
#include <string>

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
  std::size_t next = 0;  // the slot the next new text takes, the oldest
};

thread_local Recent t_recent;

}  // namespace

SharedText RecentText(std::string_view text) {
  if (text.size() > kLongestKept || t_recentEnded) return SharedText(std::string(text));
  Recent& recent = t_recent;
  // The newest first: a send asks again for what it told a moment ago.
  for (std::size_t k = 1; k <= kKept; ++k) {
    const SharedText& kept = recent.texts[(recent.next + kKept - k) % kKept];
    if (kept.Identity() == nullptr) break;
    if (kept.str().size() == text.size() && std::string_view(kept.str()) == text) return kept;
  }
  SharedText made(std::string{text});
  recent.texts[recent.next] = made;
  recent.next = (recent.next + 1) % kKept;
  return made;
}

}  // namespace data::trace
