#include "devidu/platform/Diagnostics.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace devidu::platform {
namespace {

std::mutex gMutex;
DiagnosticSink gSink;
std::vector<DiagnosticCapture*> gCaptures;

}  // namespace

void SetDiagnosticSink(DiagnosticSink sink) {
  std::lock_guard lock(gMutex);
  gSink = std::move(sink);
}

bool DiagnosticsWanted() {
  std::lock_guard lock(gMutex);
  return static_cast<bool>(gSink) || !gCaptures.empty();
}

void Diagnose(const std::string& line) {
  DiagnosticSink sink;
  {
    std::lock_guard lock(gMutex);
    sink = gSink;
    for (DiagnosticCapture* capture : gCaptures) capture->lines_.push_back(line);
  }
  // Called outside the lock: a sink may itself report.
  if (sink) sink(line);
}

void DiagnoseSystemError(const std::string& what, int error) {
  if (!DiagnosticsWanted()) return;
  char buffer[256];
  // GNU strerror_r: returns the text, which may or may not be `buffer`.
  const char* text = ::strerror_r(error, buffer, sizeof buffer);
  Diagnose(what + ": " + text);
}

void DiagnosePath(const std::string& what, const std::string& path) {
  if (!DiagnosticsWanted()) return;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    DiagnoseSystemError(what + " " + path, errno);
  } else {
    Diagnose(what + " " + path + ": " +
             (S_ISDIR(st.st_mode) ? "is a folder" : "cannot be read as a catalogue"));
  }
}

DiagnosticCapture::DiagnosticCapture() {
  std::lock_guard lock(gMutex);
  gCaptures.push_back(this);
}

DiagnosticCapture::~DiagnosticCapture() {
  std::lock_guard lock(gMutex);
  std::erase(gCaptures, this);
}

std::string DiagnosticCapture::Joined() const {
  std::string joined;
  for (const std::string& line : lines_) {
    if (!joined.empty()) joined += "; ";
    joined += line;
  }
  return joined;
}

std::string RedactUrl(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string(url);
  const std::size_t start = scheme + 3;
  const std::size_t end = url.find_first_of("/?#", start);
  const std::string_view authority =
      url.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  const std::size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(url);
  std::string redacted(url.substr(0, start));
  redacted += "***@";
  redacted += url.substr(start + at + 1);
  return redacted;
}

}  // namespace devidu::platform
