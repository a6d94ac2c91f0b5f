// The command line's two streams. Results (rows, status lines, JSON) go to
// stdout; message boxes, errors and diagnostics to stderr. Each line is
// flushed at once, so the two keep their order when they share one file.
// A transient line (the progress line on a terminal) lives on stderr and is
// erased before any other line is written there.
#pragma once

#include <string>

namespace devidu::app {

// Writes `line` and a line feed to stdout.
void PrintResult(const std::string& line);
// Writes `line` and a line feed to stderr.
void PrintError(const std::string& line);
// Writes `text` to stdout as it is (no line feed added).
void PrintResultText(const std::string& text);

// Redraws the transient line on stderr in place ("\r", text, erase to the
// end of the line). Only for a terminal.
void ShowTransientLine(const std::string& text);
// Erases the transient line, if one is shown.
void ClearTransientLine();

}  // namespace devidu::app
