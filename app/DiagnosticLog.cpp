#include "app/DiagnosticLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "app/Console.h"
#include "devidu/host/RunControl.h"
#include "devidu/platform/Diagnostics.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/UserFolders.h"

namespace devidu::app {
namespace {

// The log never grows past this; the full file becomes the one old file.
constexpr off_t kMaxLogBytes = 1024 * 1024;

std::string gPrefix = "devidu";
std::string gLastLine;
std::string gFirstCause;

// The trace lines of a request: what was asked and the answers that led
// on to the next step.
bool IsCause(const std::string& line) {
  if (line.starts_with("GET ") || line.starts_with("redirect to ")) return false;
  constexpr std::string_view kAnswer = "answer: HTTP";
  if (line.starts_with(kAnswer)) {
    // "answer: HTTP/1.1 404 Not Found": the status code's first digit.
    const std::size_t blank = line.find(' ', kAnswer.size());
    const char digit = blank != std::string::npos && blank + 1 < line.size() ? line[blank + 1] : '0';
    return digit < '1' || digit > '3';
  }
  return true;
}


}  // namespace

std::string UtcTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string LogFilePath() {
  const std::string folder = platform::StateFolder();
  return folder.empty() ? std::string() : folder + "/Kestrelle/devidu.log";
}

void LogLine(const std::string& line) {
  const std::string path = LogFilePath();
  if (path.empty() || !platform::EnsureFolder(platform::ParentFolder(path))) return;
  const std::string entry = UtcTimestamp() + " " + gPrefix + ": " + line + "\n";
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 &&
      st.st_size + static_cast<off_t>(entry.size()) > kMaxLogBytes)
    ::rename(path.c_str(), (path + ".1").c_str());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // One write per line: lines of processes writing at once do not mix.
  if (::write(fd, entry.data(), entry.size()) < 0) {
    // A log that cannot be written must not fail the command.
  }
  ::close(fd);
}

std::string LastDiagnosticLine() { return gLastLine; }

void StartDiagnostics(bool verbose, const std::string& command) {
  gPrefix = "devidu[" + std::to_string(::getpid()) + "] " + command;
  gFirstCause.clear();
  auto sink = [verbose](const std::string& line) {
    gLastLine = line;
    if (gFirstCause.empty() && IsCause(line)) gFirstCause = line;
    if (verbose) PrintError(FormatErrorLine(line));
    LogLine(line);
  };
  // The module reports into libdevidu's sink; the program's own use of the
  // platform layer (reading a catalogue file for `devidu catalogue`) into
  // the program's copy of it.
  SetCauseSink(sink);
  platform::SetDiagnosticSink(sink);
  // A window's failure box tells where to read more.
  SetCauseLogPath(LogFilePath());
}

std::string FirstCause() { return gFirstCause; }

void ReportFirstCause() {
  if (gFirstCause.empty()) return;
  const std::string log = LogFilePath();
  PrintError(FormatErrorLine(gFirstCause + " (more with -v" + (log.empty() ? "" : "; log: " + log) +
                             ")"));
}

}  // namespace devidu::app
