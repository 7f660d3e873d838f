#pragma once

#include <string>
#include <vector>

namespace console {

// Every constant of the recordset model that the data layer supports, by its
// name, for the script's global names and for completion.
struct NamedConstant {
  const char* name;
  long value;
};
const std::vector<NamedConstant>& ModelConstants();

}  // namespace console
