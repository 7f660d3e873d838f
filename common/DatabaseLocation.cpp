#include "common/DatabaseLocation.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/DataSource.h"
#include "data/errors/RuntimeError.h"
#include "data/sample/FileSample.h"
#include "platform/RuntimeErrorNumbers.h"

namespace common {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

// Installed by packaging/ into <prefix>/share/applications.
constexpr const char* kDesktopEntry = "io.github.tralmona.Tralmona.desktop";

data::RuntimeError Failure(std::int32_t number, const std::string& what, const std::string& reason) {
  return data::RuntimeError(number, what + ": " + reason + ".");
}

data::RuntimeError Failure(std::int32_t number, const std::string& what, int error) {
  return Failure(number, what, std::strerror(error));
}

std::string CannotBeWritten(const fs::path& database) { return "The file " + database.string() + " cannot be written"; }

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

// Companions left from an earlier file would be rolled into a new one at
// its first opening and damage it, or bring back old rows.
void RemoveCompanions(const fs::path& database) {
  for (const char* suffix : kCompanions) {
    const std::string companion = database.string() + suffix;
    if (::unlink(companion.c_str()) != 0 && errno != ENOENT)
      throw Failure(platform::ErrorNumber::PermissionDenied, "The file " + companion + " cannot be removed", errno);
  }
}

// A rename is on disk only once its folder is.
void SyncFolder(const fs::path& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

// The old file's owner and mode for its replacement: the owner only where
// the process may give it, else the group where it may.
void TakeOwnerAndMode(int descriptor, const struct stat& old) {
  if (::fchown(descriptor, old.st_uid, old.st_gid) != 0 &&
      ::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // The new file stays the resetting user's, in that user's group.
  }
  ::fchmod(descriptor, old.st_mode & 07777);
}

// A new file beside the database holding the sample, complete and on disk,
// with the old file's owner and mode when there is one; returns its name.
fs::path NewSampleFile(const fs::path& database, const struct stat* old) {
  std::string name = (database.parent_path() / ("." + database.filename().string() + ".XXXXXX")).string();
  const int descriptor = ::mkstemp(name.data());
  if (descriptor < 0) throw Failure(platform::ErrorNumber::PathFileAccessError, CannotBeWritten(database), errno);
  std::string reason = data::sample::BuildSampleInto(name);
  if (reason.empty() && old) TakeOwnerAndMode(descriptor, *old);
  if (reason.empty() && ::fsync(descriptor) != 0) reason = std::strerror(errno);
  ::close(descriptor);
  if (!reason.empty()) {
    ::unlink(name.c_str());
    throw Failure(platform::ErrorNumber::PathFileAccessError, CannotBeWritten(database), reason);
  }
  return name;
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
    throw Failure(platform::ErrorNumber::PathFileAccessError, CannotBeWritten(database), error);
  }
}

// The file is missing: whatever companions an earlier file left go first,
// as they belong to no file that holds data.
void MakeFresh(const fs::path& database) {
  const fs::path copy = NewSampleFile(database, nullptr);
  try {
    RemoveCompanions(database);
  } catch (...) {
    ::unlink(copy.c_str());
    throw;
  }
  PlaceWithoutOverwriting(copy, database);
  SyncFolder(database.parent_path());
}

// A file that is no database: the new one takes its name first, so that a
// failure leaves the old file and its companions as they were.
void ReplaceByNewFile(const fs::path& database, const struct stat& old) {
  const fs::path copy = NewSampleFile(database, &old);
  if (::rename(copy.c_str(), database.c_str()) != 0) {
    const int error = errno;
    ::unlink(copy.c_str());
    throw Failure(platform::ErrorNumber::PathFileAccessError, CannotBeWritten(database), error);
  }
  RemoveCompanions(database);
  SyncFolder(database.parent_path());
}

// SQLite, once it has rolled a hot journal back, must be able to remove it:
// in a folder where no file can be made it could roll back but not finish,
// so nothing is begun there.
void RequireFolderTakesFiles(const fs::path& database) {
  std::string name = (database.parent_path() / ("." + database.filename().string() + ".XXXXXX")).string();
  const int descriptor = ::mkstemp(name.data());
  if (descriptor < 0) throw Failure(platform::ErrorNumber::PathFileAccessError, CannotBeWritten(database), errno);
  ::close(descriptor);
  ::unlink(name.c_str());
}

}  // namespace

bool IsInstalledProgramFolder(const std::string& programFolder) {
  const fs::path folder = fs::path(programFolder).lexically_normal();
  const fs::path bin = folder.has_filename() ? folder : folder.parent_path();
  if (bin.filename() != "bin") return false;
  struct stat info {};
  const fs::path entry = bin.parent_path() / "share" / "applications" / kDesktopEntry;
  return ::stat(entry.c_str(), &info) == 0 && S_ISREG(info.st_mode);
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
  place.database = DatabasePath(programFolder);
  if (!IsInstalledProgramFolder(programFolder)) return place;
  const std::optional<fs::path> own = PerUserDatabasePath(environment);
  if (!own)
    throw data::RuntimeError(platform::ErrorNumber::PathNotFound,
                             "Neither XDG_DATA_HOME nor HOME names a folder for your own copy of the sample "
                             "database. The program ends.");
  place.database = *own;
  place.perUser = true;
  return place;
}

void MakeDatabaseFolder(const DatabasePlace& place) {
  const fs::path folder = place.database.parent_path();
  if (place.perUser) {
    MakeFolder(folder.parent_path().parent_path(), 0700);
    MakeFolder(folder, 0755);
  } else {
    MakeFolder(folder, 0777);
  }
}

void MakePerUserCopy(const DatabasePlace& place) {
  struct stat info {};
  if (!place.perUser || ::stat(place.database.c_str(), &info) == 0) return;
  MakeDatabaseFolder(place);
  MakeFresh(place.database);
}

void ReplaceWithSample(const DatabasePlace& place) {
  struct stat old {};
  if (::stat(place.database.c_str(), &old) != 0) {
    if (errno != ENOENT)
      throw Failure(platform::ErrorNumber::PathFileAccessError, CannotBeWritten(place.database), errno);
    MakeDatabaseFolder(place);
    MakeFresh(place.database);
    return;
  }
  RequireFolderTakesFiles(place.database);
  const data::sample::Rewrite rewrite = data::sample::RewriteWithSample(place.database);
  using Outcome = data::sample::Rewrite::Outcome;
  if (rewrite.outcome == Outcome::Refused)
    throw Failure(platform::ErrorNumber::PathFileAccessError, CannotBeWritten(place.database), rewrite.reason);
  if (rewrite.outcome == Outcome::NotADatabase) ReplaceByNewFile(place.database, old);
}

fs::path LockedFolderFor(const fs::path& database) { return database.parent_path(); }

}  // namespace common
