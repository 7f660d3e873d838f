// Compiled into the console's module only; the program finds it by name.
#include "console/ConsoleMaker.h"

extern "C" __attribute__((visibility("default"))) const console::ConsoleMaker* tralmona_console_maker() {
  return &console::TheConsoleMaker();
}
