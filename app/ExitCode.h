// The exit codes of every devidu command (also listed by `devidu --help`).
#pragma once

namespace devidu::app {

// The update completed, the scan or check found newer data, the updater
// answer was 200, or a command without a finding did its work.
inline constexpr int kExitDone = 0;
// Nothing to do: nothing newer (or the run was declined at its question).
inline constexpr int kExitNothingNewer = 1;
// The command line was wrong.
inline constexpr int kExitUsage = 2;
// Network, catalogue, file or install failure, also a run where some items
// failed.
inline constexpr int kExitFailed = 3;
// Another update run holds the update lock.
inline constexpr int kExitBusy = 4;

}  // namespace devidu::app
