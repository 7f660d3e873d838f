#pragma once

#include <string>

namespace platform {

// What the program knows about itself: its title, version and folder.
struct Version {
  int major = 0, minor = 0, revision = 1;
};

const std::string& AppTitle();  // "Tralmona"
Version AppVersion();

// The folder that holds the running program, without a trailing separator
// except for the root folder "/".
std::string ProgramFolder();

}  // namespace platform
