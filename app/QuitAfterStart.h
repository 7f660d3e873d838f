#pragma once

#include "platform/Environment.h"

namespace app {

// For tests of an installed program only, never for learners: with
// TRALMONA_QUIT_AFTER_START=1 in its environment the program starts as
// usual, then, once its event loop runs, opens its database as a chapter
// would, writes "database: <file opened>" on standard output and ends with
// status 0; when the database does not open, it writes the error on
// standard error and ends with status 1. With TRALMONA_QUIT_AFTER_START=console
// it opens "Konzola" instead, as the menu does, writes "console: <its
// caption>" and ends with status 0, or with status 1 when it cannot be
// opened. With TRALMONA_QUIT_AFTER_START=painted it writes "painted: <the
// caption>" as soon as its main window has first painted and ends with status
// 0, so a start-up can be timed to what a learner first sees and no further. Message boxes, which nobody could
// answer, are written on standard error instead. So a test started offscreen
// can see which file the program works on, and that its console loads.
enum class QuitAfterStartWith { Nothing, Database, Console, FirstPaint };
QuitAfterStartWith QuitAfterStartAsked(const platform::EnvironmentLookup& environment);

// Arms the above; call before start-up.
void QuitAfterStart(QuitAfterStartWith what);

}  // namespace app
