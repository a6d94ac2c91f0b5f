// Where the causes of failures go (platform/Diagnostics): every command,
// the window included, appends them with a timestamp to the log file
// $XDG_STATE_HOME/Kestrelle/devidu.log (else ~/.local/state/...), kept
// below 1 MiB by moving a full log to "devidu.log.1" (one old file); with
// --verbose they are also printed to stderr as "devidu: LINE".
#pragma once

#include <string>

namespace devidu::app {

// The log file's path.
std::string LogFilePath();
// Sets the process's diagnostic sink. `command` names the command in the
// log's lines.
void StartDiagnostics(bool verbose, const std::string& command);
// The last cause reported since StartDiagnostics, by the module or the
// program (empty if none): what a command that records why it failed keeps.
std::string LastDiagnosticLine();
// Appends one line to the log only (message boxes, which the command
// prints itself).
void LogLine(const std::string& line);

}  // namespace devidu::app
