// Running part of the program with real windows (the Qt back end).
#pragma once

#include <functional>

namespace devidu::app {

// Runs `body` with the Qt back end current and returns its result. Without
// a display (DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM) or in a build
// without the back end, says so on stderr and returns 3 (failed) without running it.
int RunWithWindows(const std::function<int()>& body);

}  // namespace devidu::app
