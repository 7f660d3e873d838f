#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace data::trace {

// A text that every event of one prepared statement carries: the statement
// makes it once and each run's event shares it, so a batch of 10,000 rows
// copies its UPDATE text no time at all, and a listener that keeps texts can
// tell by `Identity()` that it has seen this one before without reading it.
// Never changed once made.
class SharedText {
 public:
  SharedText() = default;
  SharedText(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}
  SharedText(const char* text) : SharedText(std::string(text)) {}

  const std::string& str() const noexcept { return text_ ? *text_ : Empty(); }
  operator const std::string&() const noexcept { return str(); }
  bool empty() const noexcept { return str().empty(); }
  // The same for every copy of this text, and for no other text while one
  // copy lives.
  const void* Identity() const noexcept { return text_.get(); }

  friend bool operator==(const SharedText& a, std::string_view b) noexcept { return a.str() == b; }
  friend bool operator==(const SharedText& a, const std::string& b) noexcept { return a.str() == b; }
  friend bool operator==(const SharedText& a, const char* b) noexcept { return a.str() == b; }
  friend bool operator==(const SharedText& a, const SharedText& b) noexcept { return a.str() == b.str(); }
  friend std::ostream& operator<<(std::ostream& out, const SharedText& t) { return out << t.str(); }

 private:
  static const std::string& Empty() noexcept {
    static const std::string empty;
    return empty;
  }
  std::shared_ptr<const std::string> text_;
};

}  // namespace data::trace
