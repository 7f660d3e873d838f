#pragma once

#include <string>

#include "platform/Environment.h"

namespace app {

using platform::EnvironmentLookup;

// Whether the environment names somewhere to show windows: a Qt platform of
// its own choosing, an X display or a Wayland display.
bool DisplayNamed(const EnvironmentLookup& environment);

// The one line the program writes before it ends with status 1 for want of
// a display; `reason` says which way it was missing.
std::string NoDisplayLine(const std::string& reason);

// Held while the application object is made. Qt ends the process with an
// abort and a page of advice when its platform plugin cannot start; this
// writes one line instead and ends with status 1. What Qt says on the way
// is held back and, when the plugin did start, passed on when this ends.
class PlatformStartGuard {
 public:
  PlatformStartGuard();
  ~PlatformStartGuard();
  PlatformStartGuard(const PlatformStartGuard&) = delete;
  PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;
};

}  // namespace app
