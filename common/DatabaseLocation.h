#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/Environment.h"

namespace common {

// Where the program finds the database it works on. Where the program lives
// decides, never whether a file is there: a program that is not installed
// (the build tree, a copy in a folder of its own) works on Data/db1.mdb
// beside itself, there or not; an installed one, in <prefix>/bin, works on
// the learner's own copy under the learner's data folder, made from the
// sample built into the program.
struct DatabasePlace {
  std::filesystem::path database;  // the file the connection string names
  bool perUser = false;            // the learner's own copy of an installed program
};

// Whether `programFolder` is <prefix>/bin of a tree Tralmona was installed
// into: the tree holds Tralmona's desktop entry in <prefix>/share/applications,
// which installing puts there and which holds no learner's data.
bool IsInstalledProgramFolder(const std::string& programFolder);

// $XDG_DATA_HOME/tralmona/Data/db1.mdb, or ~/.local/share/tralmona/Data/db1.mdb
// when XDG_DATA_HOME is unset, empty or not absolute. Nullopt when neither
// names an absolute folder.
std::optional<std::filesystem::path> PerUserDatabasePath(const platform::EnvironmentLookup& environment);

// Looks, makes nothing, touches no file. Throws a RuntimeError when the
// database would be the learner's own copy and no data folder of the
// learner's can be named.
DatabasePlace FindDatabasePlace(const std::string& programFolder, const platform::EnvironmentLookup& environment);

// Makes the folder the database lives in where it is missing (for the
// learner's own copy, the private folders above it too). Throws a
// RuntimeError naming the folder when it cannot be made.
void MakeDatabaseFolder(const DatabasePlace& place);

// Makes the learner's own copy from the built-in sample when it does not
// exist yet; an existing copy is never touched. Nothing to do for a program
// that is not installed: only a reset makes the file beside it. Throws a
// RuntimeError naming the file when the copy cannot be written.
void MakePerUserCopy(const DatabasePlace& place);

// Puts the database back as shipped. A database file is rewritten in place
// by SQLite, in one transaction, after SQLite has rolled back a hot journal
// beside it; so it keeps its mode and owner, and a reset that cannot finish
// leaves the rows it held committed. A file that is no database is replaced
// by a new one with its mode (and owner where the process may give it), and
// its companions go only once the new file is in place. A missing file is
// made afresh. Throws a RuntimeError when the file cannot be written. The
// caller holds the folder's lock, so that no Tralmona has the file open.
void ReplaceWithSample(const DatabasePlace& place);

// What every running program holds a shared lock on (platform::FileLock),
// and a reset an exclusive one: the database's folder, which cannot be
// removed while the database is in it.
std::filesystem::path LockedFolderFor(const std::filesystem::path& database);

}  // namespace common
