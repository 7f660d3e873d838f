#pragma once

#include <filesystem>
#include <string>

namespace apptest {

// A child process sends a batch to `file` and is killed (SIGKILL) in the
// middle of its COMMIT, after the journal is on disk and some of the new
// pages are in the file: the file then holds part of a send that never
// committed, and `<file>-journal` holds the rollback. Returns "" or what
// went wrong.
std::string SendAndKillWhileCommitting(const std::filesystem::path& file);

}  // namespace apptest
