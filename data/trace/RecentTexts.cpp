#include "data/trace/RecentTexts.h"

#include <array>
#include <cstddef>
#include <string>

namespace data::trace {

namespace {

constexpr std::size_t kKept = 16;
constexpr std::size_t kLongestKept = 4096;

struct Recent {
  std::array<SharedText, kKept> texts;
  std::size_t next = 0;  // the slot the next new text takes, the oldest
};

thread_local Recent t_recent;

}  // namespace

SharedText RecentText(std::string_view text) {
  if (text.size() > kLongestKept) return SharedText(std::string(text));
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
