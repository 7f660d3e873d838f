#pragma once

#include <optional>
#include <string>

namespace console {

// The console's commands reach the program's database and nothing else:
// cn.Execute refuses the statements that open other files or run programs
// (ATTACH and DETACH, VACUUM INTO, COPY). Why, when it refuses; nullopt
// for any other statement, which the database itself then judges.
std::optional<std::string> WhyExecuteRefuses(const std::string& commandText);

}  // namespace console
