#pragma once

#include <string>

#include "data/engine/Failure.h"

struct sqlite3;

namespace data::engine::sqlite {

// "SQLite 3.x.y": the Source of every failure this engine reports.
std::string EngineSource();

// The failure for one of SQLite's result codes, with SQLite's own words.
Failure FailureOf(int extendedCode, std::string message);

// Every call into SQLite passes its result here: anything but success
// becomes a Failure with the handle's code and message.
void Check(int resultCode, sqlite3* db);

}  // namespace data::engine::sqlite
