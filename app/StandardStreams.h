#pragma once

#include <ostream>

namespace app {

// Standard output and standard error as streams, made the first time they
// are used. The program includes no <iostream>: its streams cost every
// start-up the setting up of C++'s own standard streams and their locale,
// which a window that writes nothing never needs. Both write through C's
// stdout and stderr, so their lines keep their order with printf's.
std::ostream& StandardOutput();
std::ostream& StandardError();

}  // namespace app
