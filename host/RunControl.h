// What the program hosting the module controls of its runs: where the
// causes of failures go, and the interruption of a run by a signal or by
// the user. The module's long work polls the interruption at its block and
// step boundaries, so a run stops cleanly instead of dying in the middle of
// a file.
#pragma once

#include <functional>
#include <string>

#include "devidu/Export.h"

namespace devidu {

// Receives one line of text per cause (the URL asked and its redirects, the
// server's status line, the system's error text, the TLS verification
// result, file paths); an empty function switches it off. Lines hold no
// secret: URLs come without their user information.
DEVIDU_EXPORT void SetCauseSink(std::function<void(const std::string& line)> sink);
// Where the host keeps those lines, if it does: a failure's message box
// lists its causes and then "log: PATH". Empty (the default): no such line.
DEVIDU_EXPORT void SetCauseLogPath(const std::string& path);

// Handlers for SIGINT, SIGTERM and SIGHUP that only record the signal
// (without SA_RESTART, so blocking waits return). Safe to call more than
// once. RemoveInterruptionHandlers gives the signals their default action
// back, for an event loop that does not poll; the record stays.
DEVIDU_EXPORT void InstallInterruptionHandlers();
DEVIDU_EXPORT void RemoveInterruptionHandlers();
// Stops the run under way as the signal `signal` would (a window's cancel).
DEVIDU_EXPORT void RequestInterruption(int signal);
// A descriptor that becomes readable when one of the signals arrives (one
// byte, the signal's number, per signal; the reader drains it), so an
// event loop can end its windows once the run has stopped. Made at the
// first call; -1 when it cannot be made. RequestInterruption writes
// nothing to it.
DEVIDU_EXPORT int InterruptionWakeDescriptor();
// True once a signal arrived or an interruption was requested.
DEVIDU_EXPORT bool InterruptionRequested();
// The first signal that arrived, 0 when none.
DEVIDU_EXPORT int InterruptionSignal();
// 130 for SIGINT, 143 for SIGTERM and SIGHUP, 0 when not interrupted.
DEVIDU_EXPORT int InterruptionExitStatus();
// True once a run ended keeping partial downloads that the next run
// continues (a transfer cut by the network or an interruption).
DEVIDU_EXPORT bool PartialDownloadsKept();

}  // namespace devidu
