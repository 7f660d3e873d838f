#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/Environment.h"

namespace common {

// Where the program finds the database it works on. A program with
// Data/db1.mdb beside it (the build tree, or a copy in a folder of its own)
// works on that file. An installed one, in <prefix>/bin, finds the sample as
// shipped in <prefix>/share/tralmona/ and works on the learner's own copy of
// it under the learner's data folder, since the installed file is shared
// and not writable.
struct DatabasePlace {
  std::filesystem::path database;  // the file the connection string names
  std::filesystem::path sample;    // the file as shipped, which the database is made from
  bool perUser = false;
};

// <programFolder>/../share/tralmona/db1.mdb, in its shortest form.
std::filesystem::path ShippedSamplePath(const std::string& programFolder);

// $XDG_DATA_HOME/tralmona/Data/db1.mdb, or ~/.local/share/tralmona/Data/db1.mdb
// when XDG_DATA_HOME is unset, empty or not absolute. Nullopt when neither
// names an absolute folder.
std::optional<std::filesystem::path> PerUserDatabasePath(const platform::EnvironmentLookup& environment);

// Looks, makes nothing. Throws a RuntimeError when the database would be the
// learner's own copy and no data folder of the learner's can be named.
DatabasePlace FindDatabasePlace(const std::string& programFolder, const platform::EnvironmentLookup& environment);

// Makes the learner's own copy from the sample when it does not exist yet;
// an existing copy is never touched. Nothing to do for a database beside the
// program. Throws a RuntimeError naming the file when the sample is missing
// or the copy cannot be written.
void MakePerUserCopy(const DatabasePlace& place);

// Puts the database back as shipped: the sample copied over it, the
// journal, WAL and shared-memory files beside it removed. Throws a
// RuntimeError when the sample is missing or the file cannot be written.
// The caller makes sure that nobody has the database open.
void ReplaceWithSample(const DatabasePlace& place);

// The file beside a database on which every running program holds a shared
// lock (platform::FileLock).
std::filesystem::path LockFileFor(const std::filesystem::path& database);

}  // namespace common
