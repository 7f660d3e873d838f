#pragma once

#include <filesystem>
#include <string>

namespace data::sample {

// The sample's script for a database file (db1.sql), as built into the
// program, so that the learner's file can always be made again from the
// program itself.
const std::string& FileScript();

// Runs the sample's script into `file`, an empty file (or none, which SQLite
// then makes). Returns SQLite's reason when it fails, else "".
std::string BuildSampleInto(const std::filesystem::path& file);

// What became of putting the sample into an existing database file.
struct Rewrite {
  enum class Outcome {
    Done,           // the file holds the sample and nothing else, and has no companions
    NotADatabase,   // the file is no database SQLite can read; it was left alone
    Refused,        // SQLite could not write it; `reason` says why
  } outcome = Outcome::Done;
  std::string reason;
};

// Puts the sample in place of everything `file` holds, in one transaction of
// SQLite's own, so that a crash at any moment leaves either the old
// committed rows or the sample. SQLite first rolls back a hot journal beside
// the file, as any opening would; where it cannot (the file or its journal
// may not be written), it refuses before writing anything. The file keeps
// its inode, mode and owner.
Rewrite RewriteWithSample(const std::filesystem::path& file);

}  // namespace data::sample
