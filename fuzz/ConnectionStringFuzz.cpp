// Fuzz target: the connection-string parser. Any text either parses or is
// refused with the connection-string error; and a value written in quotes,
// inner quotes doubled, always reads back exactly.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/connection/ConnectionString.h"
#include "data/errors/RuntimeError.h"

namespace {

void ParseAnything(std::string_view text) {
  try {
    const data::ConnectionString parts = data::ConnectionString::Parse(text);
    for (const char* key : {"Provider", "Data Source", "Persist Security Info", ""}) (void)parts.Get(key);
  } catch (const data::RuntimeError& e) {
    if (e.Number() != data::ErrorNumber::BadConnectionString) __builtin_trap();
  }
}

std::string Quoted(std::string_view value, char quote) {
  std::string out(1, quote);
  for (char c : value) {
    out += c;
    if (c == quote) out += quote;
  }
  return out + quote;
}

void QuotedValueReadsBack(std::string_view value, char quote) {
  const std::string text = "Provider=Microsoft.Jet.OLEDB.4.0; Data Source = " + Quoted(value, quote) + " ;Persist Security Info=False";
  const auto read = data::ConnectionString::Parse(text).Get("data source");
  if (!read || *read != value) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  ParseAnything(text);
  QuotedValueReadsBack(text, '"');
  QuotedValueReadsBack(text, '\'');
  return 0;
}
