#include "data/engine/Open.h"

#include "data/engine/sqlite/SqliteDatabase.h"

namespace data::engine {

// The one provider the program knows is served by SQLite; a second engine is
// chosen here by the provider a connection string names.
std::unique_ptr<Database> Open(const OpenRequest& request) { return sqlite::SqliteDatabase::Open(request); }

}  // namespace data::engine
