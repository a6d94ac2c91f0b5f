/*
 * Routes diagnostic lines to one process-wide sink and to every live DiagnosticCapture, all behind
 * one mutex. Diagnose escapes a line before anything sees it. The helpers that format system
 * errors and paths skip their work when DiagnosticsWanted says no one listens. A capture registers
 * itself on construction and removes itself on destruction, so it receives the lines reported
 * during its lifetime, from whichever thread reports them.
 */
#include "devidu/platform/Diagnostics.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace devidu::platform {
namespace {

std::mutex gMutex;
DiagnosticSink gSink;
// Only the DiagnosticCapture constructor and destructor change this list, each adding or removing
// its own pointer.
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
  // Much of a line is server text: whoever reads it, nothing in it may
  // command a terminal.
  const std::string escaped = EscapeControls(line);
  DiagnosticSink sink;
  {
    std::lock_guard lock(gMutex);
    sink = gSink;
    for (DiagnosticCapture* capture : gCaptures) capture->lines_.push_back(escaped);
  }
  // Called outside the lock: a sink may itself report.
  if (sink) sink(escaped);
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
  // errno is read straight after the failed stat, before any other call can change it.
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

std::string EscapeControls(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  const auto escape = [&](unsigned char byte) {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  };
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const auto continuation = [&](std::size_t i) {
    return i < text.size() && (byteAt(i) & 0xC0) == 0x80;
  };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = byteAt(i);
    // ESC (0x1B) becomes "\x1b"; tab and newline are escaped too, so a line stays one line.
    if (c < 0x20 || c == 0x7F) {
      escape(c);
      ++i;
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // The length of a well-formed UTF-8 sequence starting here, or 0
    // (overlong forms, surrogates and values past U+10FFFF are not).
    std::size_t length = 0;
    // Bytes 80 to C1 and F5 to FF never start a sequence here and fall through to length 0.
    if (c >= 0xC2 && c <= 0xDF) {
      length = continuation(i + 1) ? 2 : 0;
    } else if (c >= 0xE0 && c <= 0xEF) {
      // For E0 the second byte must be at least A0 (no overlong three-byte forms), and for ED at
      // most 9F (no surrogates). F0 and F4 below bound the four-byte forms the same way, up to
      // U+10FFFF.
      const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80;
      const unsigned char hi = c == 0xED ? 0x9F : 0xBF;
      // The size test comes first, so a sequence cut off by the end of the text is escaped rather
      // than read past.
      length = i + 2 < text.size() && byteAt(i + 1) >= lo && byteAt(i + 1) <= hi &&
                       continuation(i + 2)
                   ? 3
                   : 0;
    } else if (c >= 0xF0 && c <= 0xF4) {
      const unsigned char lo = c == 0xF0 ? 0x90 : 0x80;
      const unsigned char hi = c == 0xF4 ? 0x8F : 0xBF;
      length = i + 3 < text.size() && byteAt(i + 1) >= lo && byteAt(i + 1) <= hi &&
                       continuation(i + 2) && continuation(i + 3)
                   ? 4
                   : 0;
    }
    // C1 controls (U+0080..U+009F) are commands to some terminals too.
    if (length == 2 && c == 0xC2 && byteAt(i + 1) < 0xA0) length = 0;
    // Only the lead byte is escaped here; the bytes after it are judged again on their own, so C2
    // 85 comes out as "\xc2\x85".
    if (length == 0) {
      escape(c);
      ++i;
      continue;
    }
    out.append(text.substr(i, length));
    i += length;
  }
  return out;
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
