#pragma once

#include <string>

namespace data::trace {

// Names the window of everything this thread tells while it lives, instead
// of the sink's namer: for work that a part of the program does on its own
// behalf while another window stands in front (the other user of the trace
// window's tab). Scopes nest; the innermost names.
class NamedWindow {
 public:
  explicit NamedWindow(std::string name);
  ~NamedWindow();
  NamedWindow(const NamedWindow&) = delete;
  NamedWindow& operator=(const NamedWindow&) = delete;

  // The name of this thread's innermost scope; null outside every scope.
  static const std::string* OfThisThread() noexcept;

 private:
  std::string name_;
  const NamedWindow* outer_;
};

}  // namespace data::trace
