#include "common/DatabaseLocation.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/DataSource.h"
#include "data/errors/RuntimeError.h"
#include "platform/RuntimeErrorNumbers.h"

namespace common {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

data::RuntimeError Failure(std::int32_t number, const std::string& what, int error) {
  return data::RuntimeError(number, what + ": " + std::strerror(error) + ".");
}

std::optional<fs::path> AbsoluteFolder(const char* value) {
  if (!value || !*value) return std::nullopt;
  const fs::path folder(value);
  if (!folder.is_absolute()) return std::nullopt;
  return folder;
}

// Makes `folder` and whatever is missing above it; folders above it get 0700,
// as the desktop's data folder is private to its user.
void MakeFolder(const fs::path& folder, mode_t mode) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return;
    throw Failure(platform::ErrorNumber::PathFileAccessError, "The folder " + folder.string() + " cannot be made",
                  ENOTDIR);
  }
  if (folder.has_parent_path() && folder.parent_path() != folder) MakeFolder(folder.parent_path(), 0700);
  if (::mkdir(folder.c_str(), mode) != 0 && errno != EEXIST)
    throw Failure(platform::ErrorNumber::PathFileAccessError, "The folder " + folder.string() + " cannot be made",
                  errno);
}

void RequireSample(const DatabasePlace& place) {
  std::error_code ignored;
  if (fs::is_regular_file(place.sample, ignored)) return;
  throw data::RuntimeError(platform::ErrorNumber::FileNotFound,
                           "The sample database as shipped, " + place.sample.string() +
                               ", is missing, so " + place.database.string() +
                               " cannot be made from it. Installing Tralmona again puts it back.");
}

// Companions left from an earlier file would be rolled into the new one at
// its first opening and damage it, or bring back old rows.
void RemoveCompanions(const fs::path& database) {
  for (const char* suffix : kCompanions) {
    const std::string companion = database.string() + suffix;
    if (::unlink(companion.c_str()) != 0 && errno != ENOENT)
      throw Failure(platform::ErrorNumber::PermissionDenied, "The file " + companion + " cannot be removed", errno);
  }
}

void CopyBytes(int from, int to) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got == 0) return;
    if (got < 0) {
      if (errno == EINTR) continue;
      throw errno;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(to, buffer + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) throw errno;
      done += put;
    }
  }
}

// The sample copied, complete and on disk, to a new file in the database's
// folder; returns its name.
fs::path CopyOfSample(const DatabasePlace& place) {
  const std::string what = "The file " + place.database.string() + " cannot be written";
  std::string name = (place.database.parent_path() / ("." + place.database.filename().string() + ".XXXXXX")).string();
  const int to = ::mkstemp(name.data());
  if (to < 0) throw Failure(platform::ErrorNumber::PathFileAccessError, what, errno);
  const int from = ::open(place.sample.c_str(), O_RDONLY | O_CLOEXEC);
  int error = from < 0 ? errno : 0;
  if (!error) {
    try {
      CopyBytes(from, to);
      if (::fsync(to) != 0) error = errno;
    } catch (int e) {
      error = e;
    }
  }
  if (from >= 0) ::close(from);
  if (::close(to) != 0 && !error) error = errno;
  if (error) {
    ::unlink(name.c_str());
    throw Failure(platform::ErrorNumber::PathFileAccessError, what, error);
  }
  return name;
}

// The learner's folders made where missing, the sample copied beside the
// database and the database's companions removed: the copy needs only its name.
fs::path ReadyCopyOfSample(const DatabasePlace& place) {
  RequireSample(place);
  if (place.perUser) {
    MakeFolder(place.database.parent_path().parent_path().parent_path(), 0700);
    MakeFolder(place.database.parent_path(), 0755);
  }
  const fs::path copy = CopyOfSample(place);
  try {
    RemoveCompanions(place.database);
  } catch (...) {
    ::unlink(copy.c_str());
    throw;
  }
  return copy;
}

// Gives the copy the database's name only if nobody has made that file in
// the meantime (another program starting at the same moment).
void PlaceWithoutOverwriting(const fs::path& copy, const fs::path& database) {
  if (::link(copy.c_str(), database.c_str()) == 0 || errno == EEXIST) {
    ::unlink(copy.c_str());
    return;
  }
  // A file system without hard links: the file was missing a moment ago.
  if (::rename(copy.c_str(), database.c_str()) != 0) {
    const int error = errno;
    ::unlink(copy.c_str());
    throw Failure(platform::ErrorNumber::PathFileAccessError, "The file " + database.string() + " cannot be written",
                  error);
  }
}

}  // namespace

fs::path ShippedSamplePath(const std::string& programFolder) {
  return (fs::path(programFolder) / ".." / "share" / "tralmona" / "db1.mdb").lexically_normal();
}

std::optional<fs::path> PerUserDatabasePath(const platform::EnvironmentLookup& environment) {
  std::optional<fs::path> dataHome = AbsoluteFolder(environment("XDG_DATA_HOME"));
  if (!dataHome) {
    const std::optional<fs::path> home = AbsoluteFolder(environment("HOME"));
    if (!home) return std::nullopt;
    dataHome = *home / ".local" / "share";
  }
  return (*dataHome / "tralmona" / "Data" / "db1.mdb").lexically_normal();
}

DatabasePlace FindDatabasePlace(const std::string& programFolder, const platform::EnvironmentLookup& environment) {
  DatabasePlace place;
  place.sample = ShippedSamplePath(programFolder);
  place.database = DatabasePath(programFolder);
  std::error_code ignored;
  if (fs::exists(place.database, ignored)) return place;
  const std::optional<fs::path> own = PerUserDatabasePath(environment);
  if (!own)
    throw data::RuntimeError(platform::ErrorNumber::PathNotFound,
                             "Neither XDG_DATA_HOME nor HOME names a folder for your own copy of the sample "
                             "database. The program ends.");
  place.database = *own;
  place.perUser = true;
  return place;
}

void MakePerUserCopy(const DatabasePlace& place) {
  std::error_code ignored;
  if (!place.perUser || fs::exists(place.database, ignored)) return;
  PlaceWithoutOverwriting(ReadyCopyOfSample(place), place.database);
}

void ReplaceWithSample(const DatabasePlace& place) {
  const fs::path copy = ReadyCopyOfSample(place);
  if (::rename(copy.c_str(), place.database.c_str()) != 0) {
    const int error = errno;
    ::unlink(copy.c_str());
    throw Failure(platform::ErrorNumber::PathFileAccessError,
                  "The file " + place.database.string() + " cannot be written", error);
  }
}

fs::path LockFileFor(const fs::path& database) { return database.string() + ".tralmona-lock"; }

}  // namespace common
