// Tunables of the platform's files and folders.
#pragma once

#include <chrono>

namespace devidu::platform {

// The prefix of the module's temporary files and folders ("ELU<hex>.tmp").
inline constexpr const char* kTempPrefix = "ELU";

// A temporary file untouched for this long belongs to no live process (the
// longest catalogue download ends far sooner); a run that holds the update
// lock removes it (StaleTemporaries.h).
inline constexpr std::chrono::seconds kStaleTempFileAge{60 * 60};

}  // namespace devidu::platform
