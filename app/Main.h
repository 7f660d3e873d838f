#pragma once

namespace app {

// Start-up: builds g_sConnString and shows the main window.
void Main();

}  // namespace app
