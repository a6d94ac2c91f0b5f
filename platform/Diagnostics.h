// The causes behind failures, for whoever wants to know them: the URL asked
// and its redirects, the server's status line, the system's error text of a
// socket or file failure, the resolver's error, the TLS verification
// result. Deep code reports them here as one line of text each; the program
// sets a sink (the command line prints them with -v and appends them to its
// log). Without a sink nothing is formatted or printed.
//
// A line never holds a secret: URLs are reported without their user
// information. A line never holds a control character either: much of it is
// server text (status lines, redirect targets), and a terminal obeys the
// escape sequences such text may carry; Diagnose escapes them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace devidu::platform {

using DiagnosticSink = std::function<void(const std::string& line)>;

// Sets the process-wide sink; an empty one switches reporting off.
void SetDiagnosticSink(DiagnosticSink sink);
// True when a sink is set or a capture is alive: callers may skip building
// a line otherwise.
bool DiagnosticsWanted();
// Hands EscapeControls(line) to the sink, if any, and to the live captures.
void Diagnose(const std::string& line);
// "what: <strerror(error)>", e.g. "open /a/b: No such file or directory".
void DiagnoseSystemError(const std::string& what, int error);

// "what path: <the system's reason>" for a path that cannot be used: the
// error of stat() on it, or "no such file" when it exists after all.
void DiagnosePath(const std::string& what, const std::string& path);

// Collects the lines reported while it lives, besides handing them to the
// sink, so that a caller can tie a failure to its causes. Captures nest:
// each one sees every line of its own lifetime. Not copyable; lives on the
// stack of the thread that reports.
class DiagnosticCapture {
 public:
  DiagnosticCapture();
  ~DiagnosticCapture();
  DiagnosticCapture(const DiagnosticCapture&) = delete;
  DiagnosticCapture& operator=(const DiagnosticCapture&) = delete;

  const std::vector<std::string>& Lines() const { return lines_; }
  // The lines joined by "; ", empty when there are none.
  std::string Joined() const;
  void Clear() { lines_.clear(); }

 private:
  friend void Diagnose(const std::string& line);
  std::vector<std::string> lines_;
};

// `text` with every byte that a terminal could take as a command written as
// "\xNN" (lower-case hex): C0 controls and DEL, the C1 controls (U+0080 to
// U+009F, written as their two UTF-8 bytes), and bytes that are not part of
// well-formed UTF-8. Everything else, other UTF-8 text included, stays.
std::string EscapeControls(std::string_view text);

// `url` without "user:password@" in its authority.
std::string RedactUrl(std::string_view url);

}  // namespace devidu::platform
