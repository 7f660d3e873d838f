#include "data/trace/RecentTexts.h"

#include <algorithm>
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
  std::array<SharedText, kKept> texts;  // the one told last first
};

thread_local Recent t_recent;

}  // namespace

SharedText RecentText(std::string_view text) {
  if (text.size() > kLongestKept || t_recentEnded) return SharedText(std::string(text));
  std::array<SharedText, kKept>& texts = t_recent.texts;
  const auto at = [&texts](std::size_t k) { return texts.begin() + static_cast<std::ptrdiff_t>(k); };
  std::size_t k = 0;
  for (; k < kKept && texts[k].Identity() != nullptr; ++k) {
    if (texts[k].str().size() != text.size() || std::string_view(texts[k].str()) != text) continue;
    // Told again: it goes first, so that the texts told every send outlast the rest.
    std::rotate(at(0), at(k), at(k + 1));
    return texts[0];
  }
  // The least lately told makes room when every place is taken.
  SharedText made(std::string{text});
  const std::size_t kept = std::min(k, kKept - 1);
  std::move_backward(at(0), at(kept), at(kept + 1));
  texts[0] = made;
  return made;
}

}  // namespace data::trace
