#pragma once

#include <optional>
#include <string>

#include "data/engine/Open.h"

namespace app {

// Asks for a server's password in a dialog of its own, the typed text
// masked; nothing when the person cancels. The password is handed to the
// connection only, never shown, stored or traced.
std::optional<std::string> AskPassword(const data::engine::PasswordQuestion& question);

// Makes AskPassword the way the data layer asks when a server wants a
// password that libpq's password file does not hold.
void UsePasswordDialog();

}  // namespace app
