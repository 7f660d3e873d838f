#pragma once

#include <filesystem>

namespace testsupport {

// How many of this process's open files are the database or its journal:
// every open connection holds the database file open, and a transaction left
// open holds its journal too.
int OpenHandlesTo(const std::filesystem::path& file);

}  // namespace testsupport
