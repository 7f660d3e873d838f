#pragma once

namespace data::engine::sqlite {

// SQLite is loaded the first time the engine calls it, not as the program
// starts: its own linking costs the start-up more than the window's
// buttons do, and the main window opens no database. Gives the library's
// own function of that name; throws an engine Failure, saying why, when the
// library cannot be loaded (and tries again on the next call).
void* SqliteFunction(const char* name);

}  // namespace data::engine::sqlite
