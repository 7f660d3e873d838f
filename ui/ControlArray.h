#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <map>

#include "data/errors/RuntimeError.h"
#include "platform/RuntimeErrorNumbers.h"

namespace ui {

// Repeated controls addressed by an index. One handler serves every element
// and receives the element's Index. Elements may be added at run time.
template <class T>
class ControlArray {
 public:
  using Handler = std::function<void(std::int16_t index)>;

  // Adds the element with this index; it must not exist yet.
  T* Add(int index, T* control) {
    elements_[index] = control;
    if (click_) Connect(index, control);
    return control;
  }

  bool Exists(int index) const { return elements_.count(index) != 0; }

  // A missing element is a run-time error, as the desktop reports it.
  T& operator()(int index) const {
    const auto it = elements_.find(index);
    if (it == elements_.end())
      throw data::RuntimeError(platform::ErrorNumber::ControlArrayElementMissing, "Control array element '" + std::to_string(index) + "' doesn't exist");
    return *it->second;
  }

  int LBound() const { return elements_.empty() ? 0 : elements_.begin()->first; }
  int UBound() const { return elements_.empty() ? -1 : elements_.rbegin()->first; }
  int Count() const { return static_cast<int>(elements_.size()); }

  // Every element's Click, now and later, calls handler with its Index.
  void OnClick(Handler handler) {
    click_ = std::move(handler);
    for (auto& [index, control] : elements_) Connect(index, control);
  }

  auto begin() const { return elements_.begin(); }
  auto end() const { return elements_.end(); }

 private:
  // Arrays of controls without a Click (labels, text boxes) never connect.
  void Connect(int index, T* control) {
    if constexpr (requires { control->OnClick(std::function<void()>()); })
      control->OnClick([this, index] { click_(static_cast<std::int16_t>(index)); });
  }

  std::map<int, T*> elements_;
  Handler click_;
};

}  // namespace ui
