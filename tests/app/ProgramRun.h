#pragma once

#include <QStringList>
#include <filesystem>
#include <map>
#include <string>

#include "tests/support/TempFolder.h"

namespace apptest {

// What the program did when it ran as a child.
struct ProgramOutcome {
  int status = -1;  // -2 when it did not end normally
  std::string out, err;
};

// The built program as an installed one, in a fresh folder: <prefix>/bin
// in a tree holding its desktop entry, a database of the test's own at
// Sample() for --connect, with the learner's data, the
// user's and the machine's settings in folders of the test's own. It runs
// offscreen with TRALMONA_QUIT_AFTER_START=1, so it says which database it
// opened and ends by itself.
class InstalledProgram {
 public:
  InstalledProgram();

  const std::filesystem::path& Folder() const { return temp_.Path(); }
  std::filesystem::path Sample() const { return temp_ / "prefix/share/tralmona/db1.mdb"; }
  std::filesystem::path OwnCopy() const { return temp_ / "data/tralmona/Data/db1.mdb"; }
  // The user's and the machine's tralmona.conf (the folders are made).
  std::filesystem::path UserSettings() const { return temp_ / "user-config/tralmona/tralmona.conf"; }
  std::filesystem::path MachineSettings() const { return temp_ / "machine-config/tralmona/tralmona.conf"; }

  // Runs it with `arguments` and `environment` added to the test's own.
  // `asOrdinaryUser`: as "nobody" when the tests run as root, to whom file
  // permissions apply (the test's folder is then opened to every user).
  // `fileSizeLimit`: no file of the child grows past so many bytes (a disk
  // that fills), its writes failing instead; 0 for none.
  ProgramOutcome Run(const QStringList& arguments, const std::map<QString, QString>& environment = {},
                     bool asOrdinaryUser = false, long fileSizeLimit = 0) const;

 private:
  testsupport::TempFolder temp_;
};

// Why the program cannot run as an ordinary user here; empty when it can.
std::string WhyNoOrdinaryUser();

}  // namespace apptest
