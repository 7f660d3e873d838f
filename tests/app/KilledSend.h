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

// A child process switches `file` to WAL mode, commits a batch and ends
// without closing it: the batch is committed in `<file>-wal` alone, beside
// its index `<file>-shm`. Returns "" or what went wrong.
std::string CommitInWalAndDie(const std::filesystem::path& file);

}  // namespace apptest
