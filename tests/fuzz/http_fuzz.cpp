// The answer reading of CHttpSocket over an in-memory stream. The input is
//   byte 0      flags: bit 0 the stream ends in an error instead of a close;
//               bits 1-2 how the body is read (ReceiveData blocks,
//               ReceiveBody pieces, 8-bit lines, UTF-16 lines); bit 3 the raw
//               line pass reads UTF-16; bits 4-5 which ReceiveHeader is
//               called (plain, or asking for one header); bits 6-7 the
//               8-bit code page (UTF-8, CP932, the locale's, UTF-8);
//   byte 1      the number of cut points (0 to 16), then 2 bytes each;
//   2 bytes     the block size of ReceiveData and ReceiveBody (1 to 32768);
//   the rest    the bytes the server sends, delivered in pieces split at the
//               cut points (taken modulo its length).
//
// Invariants:
//  - how the bytes are split into receives never changes what the readers
//    deliver (every result, line, header value and body byte; for
//    ReceiveBody, which hands out one receive at most, the bytes and the end);
//  - ReceiveLine cuts lines where a line end is (8-bit: byte 0x0A; UTF-16:
//    the unit 0x000A at an even offset), or after a full buffer, or at the
//    end; it hands out every byte once, and a stream that fails is never
//    reported as ended cleanly;
//  - a head longer than kMaxHeadSize is refused, and no head reading takes
//    more than a buffer past it from the connection; a redirect answer is
//    read for at most kMaxHeadSize + kMaxRedirectBody bytes;
//  - after a head with status 200 the body is exactly the bytes that follow
//    the blank line, in order, none lost or repeated, up to the end of the
//    connection or, with a Content-Length, exactly that many: the readers
//    never take bytes past it from the connection, stop there whatever the
//    connection does next, and report an end before it as a failure; a
//    block never exceeds the size asked for;
//  - a Location value or a captured header value has no blanks around it;
//  - a head with a Transfer-Encoding header line never opens a body (0) or
//    is followed as a redirect (2): the answer has one framing only.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devidu/net/CHttpSocket.h"
#include "devidu/net/HttpTunables.h"
#include "devidu/platform/Text.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/support/MemoryStream.h"

namespace devidu::fuzz {
namespace {

using test::MemoryStream;

enum class BodyMode { Blocks, Pieces, Lines8, Lines16 };

struct Script {
  bool endsInError = false;
  BodyMode bodyMode = BodyMode::Blocks;
  bool wideLinePass = false;
  int headerForm = 0;
  const char* codePage = "UTF-8";
  std::vector<std::size_t> cuts;
  std::size_t blockSize = 1;
  std::string answer;
};

Script Decode(const std::uint8_t* data, std::size_t size) {
  std::size_t pos = 0;
  const auto byte = [&]() -> unsigned { return pos < size ? data[pos++] : 0; };
  Script s;
  const unsigned flags = byte();
  s.endsInError = flags & 1;
  s.bodyMode = static_cast<BodyMode>((flags >> 1) & 3);
  s.wideLinePass = flags & 8;
  s.headerForm = (flags >> 4) & 3;
  static const char* const kCodePages[] = {"UTF-8", "CP932", "", "UTF-8"};
  s.codePage = kCodePages[(flags >> 6) & 3];
  const unsigned cutCount = byte() % 17;
  for (unsigned i = 0; i < cutCount; ++i) s.cuts.push_back(byte() | (byte() << 8));
  s.blockSize = 1 + ((byte() | (byte() << 8)) % 32768);
  if (pos < size) s.answer.assign(reinterpret_cast<const char*>(data) + pos, size - pos);
  return s;
}

// Counts the bytes the readers take from the stream under it.
class CountingStream final : public platform::ByteStream {
 public:
  CountingStream(std::unique_ptr<MemoryStream> inner, std::size_t* received)
      : m_inner(std::move(inner)), m_received(received) {}
  ssize_t Send(const char* data, std::size_t size) override { return m_inner->Send(data, size); }
  ssize_t Receive(char* buffer, std::size_t size) override {
    FUZZ_CHECK(size > 0);
    const ssize_t n = m_inner->Receive(buffer, size);
    if (n > 0) *m_received += static_cast<std::size_t>(n);
    return n;
  }
  void Close() override { m_inner->Close(); }

 private:
  std::unique_ptr<MemoryStream> m_inner;
  std::size_t* m_received;
};

// A stream that delivers the answer in pieces (one piece when `split` is
// false), then ends as the script says.
std::unique_ptr<MemoryStream> Stream(const Script& s, bool split) {
  std::vector<std::size_t> at;
  if (split)
    for (std::size_t cut : s.cuts) at.push_back(cut % (s.answer.size() + 1));
  at.push_back(0);
  at.push_back(s.answer.size());
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());
  std::deque<std::string> pieces;
  for (std::size_t i = 0; i + 1 < at.size(); ++i)
    pieces.push_back(s.answer.substr(at[i], at[i + 1] - at[i]));
  return std::make_unique<MemoryStream>(
      std::move(pieces), s.endsInError ? MemoryStream::Ending::Error : MemoryStream::Ending::Close);
}

// Where ReceiveLine must cut the bytes: the byte count of each line in
// order, then 0 (close) or -1 (error); a partial last line is lost on error.
std::vector<int> ModelLines(std::string_view bytes, bool wide, bool endsInError) {
  constexpr std::size_t kBuffer = net::kRecvBufferSize;
  std::vector<int> results;
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    const std::string_view window = bytes.substr(offset, kBuffer);
    std::size_t line = 0;
    if (!wide) {
      const std::size_t end = window.find('\n');
      if (end != std::string_view::npos) line = end + 1;
    } else {
      for (std::size_t i = 0; i + 1 < window.size(); i += 2)
        if (window[i] == '\n' && window[i + 1] == '\0') {
          line = i + 2;
          break;
        }
    }
    if (line == 0 && window.size() == kBuffer) line = kBuffer;
    if (line == 0) {
      if (endsInError) break;
      line = window.size();
    }
    results.push_back(static_cast<int>(line));
    offset += line;
  }
  results.push_back(endsInError ? -1 : 0);
  return results;
}

struct LinePass {
  std::vector<int> results;
  std::vector<std::string> lines;
  bool operator==(const LinePass&) const = default;
};

LinePass ReadLines(net::CHttpSocket& socket, int wide, std::size_t limit) {
  LinePass pass;
  std::size_t taken = 0;
  for (;;) {
    std::string line = "\n-";  // a line never reads back as this
    const int r = socket.ReceiveLine(line, wide);
    pass.results.push_back(r);
    if (r <= 0) {
      FUZZ_CHECK(line == "\n-");
      break;
    }
    FUZZ_CHECK(static_cast<std::size_t>(r) <= net::kRecvBufferSize);
    FUZZ_CHECK(IsValidUtf8(line));
    pass.lines.push_back(line);
    taken += static_cast<std::size_t>(r);
    FUZZ_CHECK(taken <= limit);
  }
  return pass;
}

void CheckLinePass(const Script& s) {
  const int wide = s.wideLinePass ? 1 : 0;
  net::CHttpSocket whole, split;
  whole.Attach(Stream(s, false));
  split.Attach(Stream(s, true));
  const LinePass a = ReadLines(whole, wide, s.answer.size());
  FUZZ_CHECK(a.results == ModelLines(s.answer, wide, s.endsInError));
  FUZZ_CHECK(ReadLines(split, wide, s.answer.size()) == a);
}

// Where the head ends: after the first line following the status line that
// is blank (blanks only, up to a NUL byte, as the line reader converts it).
std::optional<std::size_t> ModelHeadEnd(std::string_view bytes) {
  const std::vector<int> lines = ModelLines(bytes, false, false);
  std::size_t offset = 0;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string_view line = bytes.substr(offset, static_cast<std::size_t>(lines[i]));
    offset += static_cast<std::size_t>(lines[i]);
    if (i == 0) continue;
    const std::string_view shown = line.substr(0, line.find('\0'));
    if (shown.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos) return offset;
  }
  return std::nullopt;
}

// Whether a line of the head (up to its blank line) names
// Transfer-Encoding, the lines cut as ReceiveLine cuts them.
bool ModelHasTransferEncoding(std::string_view bytes) {
  const std::optional<std::size_t> end = ModelHeadEnd(bytes);
  if (!end) return false;
  const std::vector<int> lines = ModelLines(bytes.substr(0, *end), false, false);
  std::size_t offset = 0;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    std::string_view line = bytes.substr(offset, static_cast<std::size_t>(lines[i]));
    offset += static_cast<std::size_t>(lines[i]);
    if (i == 0) continue;
    line = line.substr(0, line.find('\0'));
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    if (platform::EqualsNoCase(platform::TrimRight(line.substr(0, colon)), "Transfer-Encoding"))
      return true;
  }
  return false;
}

struct Exchange {
  int head = -1;
  bool hasLength = false;
  std::uint64_t length = 0;
  std::size_t receivedInHead = 0;  // bytes taken from the stream, not compared
  std::size_t received = 0;
  std::string location = "\n-", headerValue = "\n-";
  std::vector<int> bodyResults;
  std::string body;       // block mode: the bytes
  std::size_t taken = 0;  // bytes the body readers handed out
  std::vector<std::string> lines;
  bool operator==(const Exchange& o) const {
    return head == o.head && hasLength == o.hasLength && length == o.length &&
           location == o.location && headerValue == o.headerValue && bodyResults == o.bodyResults &&
           body == o.body && taken == o.taken && lines == o.lines;
  }
};

constexpr const char* kHeaderNames[] = {"", "X-Kestrelle-Updater-Uri", "Content-Length", ""};

Exchange RunExchange(const Script& s, bool split) {
  Exchange x;
  net::CHttpSocket socket;
  socket.Attach(std::make_unique<CountingStream>(Stream(s, split), &x.received));
  x.head = s.headerForm == 0
               ? socket.ReceiveHeader(x.location)
               : socket.ReceiveHeader(kHeaderNames[s.headerForm], x.headerValue, x.location);
  x.receivedInHead = x.received;
  if (x.head != 0) return x;
  x.hasLength = socket.HasContentLength();
  x.length = socket.ContentLength();
  std::vector<std::uint8_t> block;
  for (;;) {
    int r;
    if (s.bodyMode == BodyMode::Blocks) {
      r = socket.ReceiveData(s.blockSize, block);
      FUZZ_CHECK(r <= static_cast<int>(s.blockSize));
      if (r >= 0) {
        FUZZ_CHECK(block.size() == static_cast<std::size_t>(r));
        x.body.append(block.begin(), block.end());
      }
    } else if (s.bodyMode == BodyMode::Pieces) {
      block.assign(s.blockSize, 0);
      r = socket.ReceiveBody(block.data(), block.size());
      FUZZ_CHECK(r <= static_cast<int>(s.blockSize));
      if (r > 0) x.body.append(block.begin(), block.begin() + r);
    } else {
      std::string line;
      r = socket.ReceiveLine(line, s.bodyMode == BodyMode::Lines16 ? 1 : 0);
      if (r > 0) x.lines.push_back(line);
    }
    // ReceiveBody hands out what one receive brought: only its end counts.
    if (s.bodyMode != BodyMode::Pieces || r <= 0) x.bodyResults.push_back(r);
    if (r < 0) break;
    x.taken += static_cast<std::size_t>(r);
    FUZZ_CHECK(x.taken <= s.answer.size());
    if (s.bodyMode == BodyMode::Blocks ? r < static_cast<int>(s.blockSize) : r == 0) break;
  }
  // A body that has ended stays ended.
  if (x.bodyResults.back() >= 0) {
    std::string line;
    char byte = 0;
    const int again = s.bodyMode == BodyMode::Blocks   ? socket.ReceiveData(s.blockSize, block)
                      : s.bodyMode == BodyMode::Pieces ? socket.ReceiveBody(&byte, 1)
                                                       : socket.ReceiveLine(line, 0);
    FUZZ_CHECK(again == 0);
  }
  return x;
}

void CheckExchange(const Script& s) {
  const Exchange x = RunExchange(s, false);
  FUZZ_CHECK(RunExchange(s, true) == x);
  FUZZ_CHECK(x.head >= 0 && x.head <= 3);
  if (x.location != "\n-") {
    FUZZ_CHECK(x.head == 2);
    FUZZ_CHECK(platform::Trim(x.location) == x.location);
  }
  if (x.headerValue != "\n-") FUZZ_CHECK(platform::Trim(x.headerValue) == x.headerValue);
  if (x.head == 0 || x.head == 2) FUZZ_CHECK(!ModelHasTransferEncoding(s.answer));
  if (x.head == 2)
    FUZZ_CHECK(x.received <= net::kMaxHeadSize + net::kMaxRedirectBody);
  else
    FUZZ_CHECK(x.receivedInHead <= net::kMaxHeadSize + net::kRecvBufferSize);
  if (x.head != 0 && x.head != 3) return;

  const std::optional<std::size_t> headEnd = ModelHeadEnd(s.answer);
  FUZZ_CHECK(headEnd.has_value() && *headEnd <= net::kMaxHeadSize);
  if (x.head != 0) return;
  const std::size_t rest = s.answer.size() - *headEnd;
  FUZZ_CHECK(x.taken <= rest);
  if (s.bodyMode == BodyMode::Blocks || s.bodyMode == BodyMode::Pieces)
    FUZZ_CHECK(x.body == s.answer.substr(*headEnd, x.taken));
  const bool failed = x.bodyResults.back() < 0;
  if (!x.hasLength) {
    // The body runs to the end of the connection.
    FUZZ_CHECK(failed == s.endsInError);
    if (!failed) FUZZ_CHECK(x.taken == rest);
    return;
  }
  // The announced length: whole only when that many bytes came, never more.
  FUZZ_CHECK(x.taken <= x.length);
  FUZZ_CHECK(failed == (rest < x.length));
  if (!failed) FUZZ_CHECK(x.taken == x.length);
  FUZZ_CHECK(x.received <= std::max<std::uint64_t>(*headEnd + x.length, x.receivedInHead));
}

}  // namespace
}  // namespace devidu::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const devidu::fuzz::Script script = devidu::fuzz::Decode(data, size);
  devidu::platform::SetAnsiCodePage(script.codePage);
  devidu::fuzz::CheckLinePass(script);
  devidu::fuzz::CheckExchange(script);
  return 0;
}
