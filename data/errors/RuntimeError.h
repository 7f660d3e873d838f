#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace data {

// The one run-time error of the program: a number and a description, as the
// failing operation reported them. Data-layer errors carry ADO's public
// numbers; errors of the program itself carry small positive numbers.
class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(std::int32_t number, std::string description);

  std::int32_t Number() const noexcept { return number_; }
  const std::string& Description() const noexcept { return description_; }

 private:
  std::int32_t number_;
  std::string description_;
};

// ADO's public numbers for the situations the layer reports.
namespace ErrorNumber {
inline constexpr std::int32_t TypeMismatch = 13;
inline constexpr std::int32_t ObjectNotSet = 91;  // "Object variable not set"
inline constexpr std::int32_t WrongArguments = 3001;
inline constexpr std::int32_t NoCurrentRecord = 3021;
inline constexpr std::int32_t NotAllowedInContext = 3219;
inline constexpr std::int32_t NotSupported = 3251;  // the recordset does not support the operation
inline constexpr std::int32_t ItemNotFound = 3265;
inline constexpr std::int32_t ObjectClosed = 3704;
inline constexpr std::int32_t ObjectOpen = 3705;
inline constexpr std::int32_t ProviderNotFound = 3706;
inline constexpr std::int32_t ConnectionNotUsable = 3709;  // closed or missing connection
inline constexpr std::int32_t BadConnectionString = -2147217805;
inline constexpr std::int32_t TableNotFound = -2147217865;
inline constexpr std::int32_t CommandError = -2147217900;
inline constexpr std::int32_t MultipleStepErrors = -2147217887;
inline constexpr std::int32_t RowNotLocatable = -2147217864;
inline constexpr std::int32_t RowDeleted = -2147217885;  // the row is gone from the database
inline constexpr std::int32_t ProviderFailure = -2147467259;
}  // namespace ErrorNumber

// Follows an object reference that may be nothing, as every use of a window's
// m_adoConn / m_adoRS does: a reference that is nothing raises error 91.
template <class Pointer>
auto& Deref(const Pointer& p) {
  if (!p) throw RuntimeError(ErrorNumber::ObjectNotSet, "Object variable or With block variable not set");
  return *p;
}

}  // namespace data
