#pragma once

#include <string>
#include <vector>

namespace data::engine { class Database; }

namespace data::sample {

// Lets the members of the group role `learners` read and change the rows of
// the sample's tables and read its saved queries, and nothing more: the
// objects stay the teacher's, who alone may change or drop them. Runs inside
// the caller's transaction; a RuntimeError when no such role exists.
void GrantLearners(engine::Database& db, const std::string& learners);

// Puts the sample's rows back as shipped on a server after a lesson, in one
// transaction: the rows of its tables go and the script's own rows come
// again, with their numbers from 1. Refuses, changing nothing, while any of
// the sample's objects is missing. Returns what was done, for the teacher.
std::string ResetServerSample(const std::string& connectionString);

// The script's INSERT statements, each whole, in their order.
std::vector<std::string> InsertStatementsOf(const std::string& script);

}  // namespace data::sample
