#pragma once

#include <string>

namespace platform {

// The desktop's shell: handing an address to its default handler, and
// starting a program. Tests install their own to see what would be opened or
// started without opening or starting anything.
class Shell {
 public:
  virtual ~Shell() = default;

  // Hands a web address (or a document) to the desktop's default handler;
  // true when the desktop took it.
  virtual bool OpenWithDefaultHandler(const std::string& address) = 0;

  // Starts the program that `path` names, exactly as given, as one process
  // with no arguments and no command interpreter in between, so that no
  // character of the path can start anything else. True when it started.
  virtual bool StartProgram(const std::string& path) = 0;

  static Shell& Current();
  // nullptr puts the desktop's own back.
  static void Install(Shell* shell);
};

}  // namespace platform
