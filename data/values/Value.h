#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace data {

// A calendar date with an optional time of day, as a date column holds it.
struct DateTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
  bool operator==(const DateTime&) const = default;
};

// A field's value: Empty (never set), Null, or one typed value.
class Value {
 public:
  enum class Kind { Empty, Null, Integer, Double, Boolean, Text, DateTime };

  Value() = default;  // Empty
  static Value Null();
  static Value Integer(std::int64_t v);
  static Value Double(double v);
  static Value Boolean(bool v);
  static Value Text(std::string utf8);
  static Value Text(const char* utf8, std::size_t bytes);  // built in place, for values read in bulk
  static Value Date(DateTime v);

  // Inline: asked of every value a send binds and compares.
  Kind kind() const noexcept { return static_cast<Kind>(storage_.index()); }
  bool IsEmpty() const noexcept { return kind() == Kind::Empty; }
  bool IsNull() const noexcept { return kind() == Kind::Null; }

  // Each accessor requires the matching kind.
  std::int64_t AsInteger() const;
  double AsDouble() const;
  bool AsBoolean() const;
  const std::string& AsText() const;
  // The text, or null for a value of any other kind: for callers that look
  // at every value of many rows, without a check that may throw.
  const std::string* TextIf() const noexcept { return std::get_if<std::string>(&storage_); }
  const std::int64_t* IntegerIf() const noexcept { return std::get_if<std::int64_t>(&storage_); }
  const DateTime& AsDate() const;

  bool operator==(const Value&) const = default;

  // Whether ending the value gives memory back. Storage that keeps values in
  // raw memory and ends only these (the change set's pool) asks here, so a
  // kind of value added later that owns memory is ended too: only kinds that
  // end trivially, and text short enough to sit in place, own none.
  bool OwnsMemory() const noexcept {
    if (storage_.valueless_by_exception()) return false;
    return std::visit(
        [](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_trivially_destructible_v<T>) return false;
          else if constexpr (std::is_same_v<T, std::string>) return v.capacity() > std::string().capacity();
          else return true;
        },
        storage_);
  }

 private:
  struct NullTag {
    bool operator==(const NullTag&) const = default;
  };
  using Storage = std::variant<std::monostate, NullTag, std::int64_t, double, bool, std::string, DateTime>;
  // Built in place: a Storage made first and moved in leaves GCC, with the
  // sanitizers on, warning of members it thinks may be uninitialized.
  template <class T, class... Args>
  explicit Value(std::in_place_type_t<T> kind, Args&&... args) : storage_(kind, std::forward<Args>(args)...) {}
  Storage storage_;
};

}  // namespace data
