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
void RequestInterruption(int signal) noexcept;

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
