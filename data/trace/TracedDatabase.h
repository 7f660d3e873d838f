#pragma once

#include <memory>

#include "data/engine/Database.h"

namespace data::trace {

// A connection's database, telling the sink of each transaction step
// (BEGIN, SAVEPOINT, RELEASE, ROLLBACK TO SAVEPOINT, COMMIT, ROLLBACK) as the
// layer takes it. Everything else passes straight through; the statements
// are told by the layer's own Statement.
std::unique_ptr<engine::Database> Traced(std::unique_ptr<engine::Database> database);

}  // namespace data::trace
