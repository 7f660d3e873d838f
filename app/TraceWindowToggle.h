#pragma once

namespace tracewindow {
class TraceWindow;
}

namespace app {

// The run's one "Šta baza vidi" window, made the first time it is asked for.
tracewindow::TraceWindow& TheTraceWindow();
void ToggleTraceWindow();

// F12 opens or closes the trace window from any window of the program,
// chapter windows included, without their knowing of it. Installing twice
// installs once.
void InstallTraceWindowKey();

}  // namespace app
