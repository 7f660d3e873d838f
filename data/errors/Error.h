#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace data {

// One entry of a connection's Errors collection: what the provider said.
struct Error {
  std::int32_t Number = 0;
  std::int32_t NativeError = 0;  // SQLite's extended result code
  std::string Source;
  std::string Description;
  std::string SQLState;
};

// A connection's provider errors, replaced as a whole at the next provider
// failure and never cleared before it.
class Errors {
 public:
  long Count() const noexcept { return static_cast<long>(entries_.size()); }
  const Error& Item(long index) const;  // 0-based; 3265 when out of range
  auto begin() const noexcept { return entries_.begin(); }
  auto end() const noexcept { return entries_.end(); }

  void Replace(std::vector<Error> entries) { entries_ = std::move(entries); }

 private:
  std::vector<Error> entries_;
};

}  // namespace data
