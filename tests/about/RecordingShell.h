#pragma once

#include <string>
#include <vector>

#include "platform/Shell.h"

namespace abouttest {

// Stands in for the desktop's shell: writes down what would be opened or
// started and answers as told, starting nothing. Installed for its lifetime.
class RecordingShell final : public platform::Shell {
 public:
  RecordingShell() { platform::Shell::Install(this); }
  ~RecordingShell() override { platform::Shell::Install(nullptr); }

  bool OpenWithDefaultHandler(const std::string& address) override {
    opened.push_back(address);
    return openSucceeds;
  }
  // Like the desktop's, it cannot start a program without a path.
  bool StartProgram(const std::string& path) override {
    started.push_back(path);
    return startSucceeds && !path.empty();
  }

  bool openSucceeds = true;
  bool startSucceeds = true;
  std::vector<std::string> opened;
  std::vector<std::string> started;
};

}  // namespace abouttest
