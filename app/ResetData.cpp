/*
 * Puts the shipped sample back in place of the database, but only while holding an exclusive lock
 * on the lock file beside it. A running program holds the same file shared (Main), so the two
 * exclude each other. The outcome goes to the given streams and the exit status.
 */
#include "app/ResetData.h"

#include <cstdlib>

#include "common/DatabaseLocation.h"
#include "data/errors/RuntimeError.h"
#include "platform/FileLock.h"

namespace app {

int ResetData(const ProgramFolderLookup& programFolder, const platform::EnvironmentLookup& environment,
              std::ostream& out, std::ostream& err) {
  const std::optional<std::string> folder = programFolder();
  if (!folder) {
    err << "tralmona: the program's own folder could not be determined, so its database cannot be found; "
           "nothing was changed.\n";
    return EXIT_FAILURE;
  }
  try {
    const common::DatabasePlace place = common::FindDatabasePlace(*folder, environment);
    // The learner's folders must be there for the lock file beside the database.
    common::MakePerUserCopy(place);
    std::error_code why;
    // Must stay in scope until ReplaceWithSample has returned, so that no other program takes its
    // shared lock during the replacement.
    const std::optional<platform::FileLock> alone =
        platform::FileLock::Take(common::LockFileFor(place.database), platform::FileLock::Kind::Exclusive, why);
    // This error code means that someone else holds the lock, which gets its own message below;
    // other codes are reported with their own text.
    if (!alone && why != std::errc::resource_unavailable_try_again) {
      err << "tralmona: " << common::LockFileFor(place.database).string() << " cannot be opened (" << why.message()
          << "). Nothing was changed.\n";
      return EXIT_FAILURE;
    }
    if (!alone) {
      err << "tralmona: " << place.database.string()
          << " is open in another Tralmona; close that Tralmona first. Nothing was changed.\n";
      return EXIT_FAILURE;
    }
    common::ReplaceWithSample(place);
    out << "tralmona: " << place.database.string() << " is back as it was shipped.\n";
    return EXIT_SUCCESS;
  } catch (const data::RuntimeError& error) {
    err << "tralmona: " << error.Description() << " Nothing was changed.\n";
    return EXIT_FAILURE;
  }
}

}  // namespace app
