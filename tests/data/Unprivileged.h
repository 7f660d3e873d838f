#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace datatest {

// What became of work run as an ordinary user.
struct UnprivilegedRun {
  bool ran = false;
  std::string result;  // what the work gave back; when it did not run, why not
};

// Runs `work` as a user to whom file permissions apply. Root may read and
// write every file, so when the tests run as root the work runs in a forked
// child that has become "nobody"; otherwise it runs here.
UnprivilegedRun RunUnprivileged(const std::function<std::string()>& work);

// Lets every user enter a folder made for a test (a fresh one is private).
void LetEveryoneEnter(const std::filesystem::path& folder);

}  // namespace datatest
