#pragma once

#include <filesystem>

#include "common/DataSource.h"

namespace testsupport {

// Points every window at the file, as Main does with the program's own.
inline void UseDatabase(const std::filesystem::path& file) {
  common::g_sConnString = common::ConnectionStringFor(file.string());
}

}  // namespace testsupport
