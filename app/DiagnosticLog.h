// Where the causes of failures go (platform/Diagnostics): every command,
// the window included, appends them with a timestamp to the log file
// $XDG_STATE_HOME/Kestrelle/devidu.log (else ~/.local/state/...), kept
// below 1 MiB by moving a full log to "devidu.log.1" (one old file); with
// --verbose they are also printed to stderr as "devidu: LINE". A window's
// failure box names the log at the end of its details.
#pragma once

#include <string>

namespace devidu::app {

// The log file's path.
std::string LogFilePath();

// The time now in UTC, "YYYY-MM-DDTHH:MM:SSZ".
std::string UtcTimestamp();
// Sets the process's diagnostic sink. `command` names the command in the
// log's lines.
void StartDiagnostics(bool verbose, const std::string& command);
// The last cause reported since StartDiagnostics, by the module or the
// program (empty if none): what a command that records why it failed keeps.
std::string LastDiagnosticLine();
// Appends one line to the log only (message boxes, which the command
// prints itself).
void LogLine(const std::string& line);

// The first line of the run that tells why something failed: a system or
// resolver error, a TLS result, a server's answer other than 1xx-3xx, a
// body cut short. The trace of what was asked ("GET URL", redirects, the
// answers that led on) is not a cause. Empty when none came.
std::string FirstCause();
// After a failed run without --verbose: one line on stderr with the first
// cause and where more is told,
//   devidu: connect 127.0.0.1:9: Connection refused (more with -v; log: PATH)
// Nothing when the run reported no cause.
void ReportFirstCause();

}  // namespace devidu::app
