// The start-up checks on the command line, as the host would run them.
//
//   devidu check [--url URL] [--prompt]
//     Runs the start-up data check against URL (default: the catalogue URL
//     the host gives) and prints "new data (0)", "nothing new (1)" or
//     "check failed (-1)". Exit code 0, 1 or 2 respectively.
//     --prompt shows the matching prompt in a real window (new data: 30103,
//     check failed: 30104), prints its modal result and GetUpdMsg, and after
//     Yes opens the data update window, which scans at once. It needs a
//     display (DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM); without one it
//     says so and exits 2 before checking.
//     Without --prompt, message boxes of the check are printed to stderr.
//
//   devidu updater-check [--url URL]
//     Runs the updater release check against URL (default: the updater URL
//     the host gives; "?ver=" is appended either way) and prints the address
//     the server named, if any. Exit code 0 when the answer was 200, else 1;
//     2 for wrong arguments.
#pragma once

#include <string>
#include <vector>

namespace devidu::app {

int RunCheck(const std::vector<std::string>& args);
int RunUpdaterCheck(const std::vector<std::string>& args);

}  // namespace devidu::app
