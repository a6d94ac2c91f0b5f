// The command line's two streams. Results (rows, status lines, JSON) go to
// stdout; message boxes, errors and diagnostics to stderr. Each line is
// flushed at once, so the two keep their order when they share one file.
// A transient line (the progress line on a terminal) lives on stderr and is
// erased before any other line is written there.
//
// Every line on stderr has one form: "devidu: [ID] TEXT" for a message of
// the string table (ID 0 for a text of its own), "devidu: TEXT" for
// everything else (FormatMessageLine, FormatErrorLine).
//
// Text is UTF-8 inside; lines are written in the locale's character set
// (nl_langinfo(CODESET)), so an EUC-JP or Shift_JIS terminal shows them.
// Characters that set lacks are written as '?'. JSON (PrintResultText) stays
// UTF-8, as JSON is.
#pragma once

#include <string>
#include <string_view>

namespace devidu::app {

// Writes `line` and a line feed to stdout, in the locale's character set.
void PrintResult(const std::string& line);
// Writes `line` and a line feed to stderr, in the locale's character set.
void PrintError(const std::string& line);
// Writes `text` to stdout as it is (no line feed added, no conversion).
void PrintResultText(const std::string& text);
// Writes `text` to stderr without a line feed (a question's prompt).
void PrintPrompt(const std::string& text);

// "devidu: [ID] TEXT".
std::string FormatMessageLine(int id, const std::string& text);
// "devidu: TEXT".
std::string FormatErrorLine(const std::string& text);

// Redraws the transient line on stderr in place ("\r", text, erase to the
// end of the line). Only for a terminal.
void ShowTransientLine(const std::string& text);
// Erases the transient line, if one is shown.
void ClearTransientLine();

// `utf8` in the locale's character set (unchanged in a UTF-8 locale).
std::string ToLocaleText(std::string_view utf8);

// Columns `utf8` takes on a terminal: East Asian wide and fullwidth
// characters count two, combining marks and other zero-width characters
// none, everything else one. Bytes that are not UTF-8 count one each.
int DisplayWidth(std::string_view utf8);
// The longest start of `utf8` that takes at most `columns` columns (whole
// characters only).
std::string CutToWidth(std::string_view utf8, int columns);
// `utf8` followed by blanks up to `columns` columns (nothing added when it
// is as wide already).
std::string PadToWidth(std::string_view utf8, int columns);

}  // namespace devidu::app
