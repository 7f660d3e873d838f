#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

namespace app {

// Larger than any settings file a person writes; a bigger one is a mistake
// or a trap, never read.
inline constexpr std::size_t kLargestSettingsFile = 64 * 1024;

// A settings file that exists but must not be used; what() is one short
// sentence naming the file and why, for the learner.
class SettingsFileRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole text of a settings file such as tralmona.conf, or nothing when
// there is no file at that path. Throws SettingsFileRefused for a file that
// cannot be read, is not a regular file (a FIFO is never waited on), is
// larger than kLargestSettingsFile, or cannot be trusted as ssh trusts its
// own: one that users other than its owner may write, or whose owner is
// neither the reading user nor root, since it could send the program to
// another server.
std::optional<std::string> ReadSettingsFile(const std::string& path);

}  // namespace app
