// These tests drive the console linked into their own program, as the
// console's own tests do; the module the program loads is tested from the
// program itself.
#include "app/ConsoleToggle.h"
#include "console/ConsoleMaker.h"

namespace {

const bool kConsoleInProcess = (app::UseConsoleMaker(console::TheConsoleMaker()), true);

}  // namespace
