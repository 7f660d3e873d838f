#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// Makes a small SQLite database file from SQL statements, for one test.
void MakeDatabase(const std::filesystem::path& file, const std::string& sql);

// The sample database's own script run into a fresh file.
void MakeSampleDatabase(const std::filesystem::path& file);

// How many handles this process holds open on the file: a connection that
// is open, or a statement still reading, keeps at least one.
int OpenHandles(const std::filesystem::path& file);

}  // namespace testsupport
