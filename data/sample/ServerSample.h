#pragma once

#include <string>
#include <vector>

namespace data::sample {

// The sample's script for a PostgreSQL server (db1.postgres.sql), as built
// into the program.
const std::string& ServerScript();

// The tables and saved queries the script creates, as the server names
// them (unquoted names in lower case).
std::vector<std::string> ObjectsCreatedBy(const std::string& script);

// Creates the sample's tables, saved queries and rows in the database the
// connection string names, in one transaction. Refuses, changing nothing,
// when any of them is there already. Failures are RuntimeErrors; returns
// what was created, for the person who asked. The objects belong to the
// role that connects (the teacher's); with `learners`, that group role may
// read and change their rows (GrantLearners).
std::string CreateServerSample(const std::string& connectionString, const std::string& learners = "");

}  // namespace data::sample
