// Diagnostic lines carry server text: nothing in them reaches a terminal as
// a command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devidu/platform/Diagnostics.h"

namespace devidu::platform {
namespace {

TEST(EscapeControls, EscapesWhatATerminalWouldObeyAndKeepsText) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"answer: HTTP/1.1 200 OK", "answer: HTTP/1.1 200 OK"},
      {"HTTP/1.1 404 \x1b]0;owned\x07Not Found", "HTTP/1.1 404 \\x1b]0;owned\\x07Not Found"},
      {"a\rb\nc\td", "a\\x0db\\x0ac\\x09d"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7f", "del\\x7f"},
      // Other UTF-8 text stays, the C1 controls (here CSI, U+009B) do not.
      {"更新 \xc3\xa9", "更新 \xc3\xa9"},
      {"csi\xc2\x9b" "2J", "csi\\xc2\\x9b2J"},
      {"nbsp\xc2\xa0", "nbsp\xc2\xa0"},
      // Bytes that are not UTF-8: a lone 8-bit CSI, a cut sequence, an
      // overlong form and a surrogate.
      {"\x9b" "2J", "\\x9b2J"},
      {"cut\xe6\x9b", "cut\\xe6\\x9b"},
      {"\xc0\xaf", "\\xc0\\xaf"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"\xf0\x9f\x94\xad", "\xf0\x9f\x94\xad"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    EXPECT_EQ(EscapeControls(c.in), c.out);
  }
}

TEST(Diagnose, HandsTheSinkEscapedLines) {
  std::vector<std::string> lines;
  SetDiagnosticSink([&](const std::string& line) { lines.push_back(line); });
  Diagnose("redirect to http://a.test/\r\nX: 1");
  SetDiagnosticSink({});
  EXPECT_EQ(lines, std::vector<std::string>{"redirect to http://a.test/\\x0d\\x0aX: 1"});
}

}  // namespace
}  // namespace devidu::platform
