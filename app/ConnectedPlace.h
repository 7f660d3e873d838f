#pragma once

#include <string>

namespace app {

// The caption's words for where a learner's changes go on a server, taken
// from the connection libpq really made: " - DBNAME on HOST:PORT". Connects
// once (asking for the password where needed) and closes again; throws the
// connection's RuntimeError when it cannot connect. Empty for a file.
std::string ConnectedPlaceOf(const std::string& connectionString);

// What start-up learned that way, for the main window's caption; empty
// until then, and the caption falls back on the connection string's words.
void SetConnectedPlace(std::string place);
const std::string& ConnectedPlace();

}  // namespace app
