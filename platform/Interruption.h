// A run's interruption by the user or the system (SIGINT, SIGTERM, SIGHUP).
// The handlers only record the signal; long work polls
// InterruptionRequested() at its block and step boundaries and stops there,
// so a file is never left half written by the signal itself. Blocking waits
// of the socket layer also end early once it is set.
#pragma once

namespace devidu::platform {

// Installs handlers for SIGINT, SIGTERM and SIGHUP (without SA_RESTART, so a
// blocking wait returns). Safe to call more than once.
void InstallInterruptionHandlers();

// Gives the three signals their default action again, for parts of the
// program that do not poll (a window's event loop), which a signal should
// still end. The flag keeps what it recorded.
void RemoveInterruptionHandlers();

// True once one of those signals has arrived (or RequestInterruption ran).
bool InterruptionRequested() noexcept;

// The first signal that arrived, 0 when none.
int InterruptionSignal() noexcept;

// The exit status a process interrupted by that signal reports: 130 for
// SIGINT, 143 for SIGTERM and SIGHUP, 0 when not interrupted.
int InterruptionExitStatus() noexcept;

// Sets the flag as the handler would (tests, and callers that cancel).
// Writes nothing to the wake descriptor: only a signal does.
void RequestInterruption(int signal) noexcept;

// The read end of a pipe to which the handlers write one byte, the
// signal's number, each time one of the signals arrives: an event loop that
// waits on descriptors (a window's) learns of the signal at once instead of
// polling the flag. Made at the first call (non-blocking, close-on-exec);
// signals that came before are not written. -1 when no pipe can be made.
// The reader drains it; bytes that do not fit are dropped.
int InterruptionWakeDescriptor();

// Recorded by a download batch that ended keeping partial files for the
// next run (a cut or interrupted transfer), so the program's last line can
// say that not everything of the run is gone.
void NotePartialDownloadsKept() noexcept;
bool PartialDownloadsKept() noexcept;

// Clears the flag: for tests, and for a window whose user cancelled a run,
// once that run has stopped (elsewhere a process ends after an
// interruption).
void ResetInterruption() noexcept;

}  // namespace devidu::platform
