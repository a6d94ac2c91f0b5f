// CHttpSocket's readers, over in-memory streams and the scripted loopback
// server, and opening connections with OpenHttpConnection.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include "devidu/net/CHttpSocket.h"
#include "devidu/net/HttpConnection.h"
#include "devidu/net/UrlAnalysis.h"
#include "devidu/platform/BlockingWait.h"
#include "devidu/platform/SocketTunables.h"
#include "devidu/platform/TcpSocket.h"
#include "devidu/platform/Text.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MemoryStream.h"
#include "tests/support/RecordingFeedback.h"

namespace devidu::net {
namespace {

using namespace std::chrono_literals;
using test::ConnectionScript;
using test::LoopbackServer;
using test::MemoryStream;

// A socket reading from scripted in-memory pieces.
void AttachMemory(CHttpSocket& socket, std::deque<std::string> pieces,
                  MemoryStream::Ending ending = MemoryStream::Ending::Close) {
  socket.Attach(std::make_unique<MemoryStream>(std::move(pieces), ending));
}

// Connects to the loopback server and sends the request for `path`; checks
// the request arrived byte for byte.
void ConnectAndRequest(CHttpSocket& socket, const LoopbackServer& server,
                       const std::string& path = "/u.ini") {
  const std::string url = server.Url(path);
  std::string host;
  std::string urlPath;
  int port = 0;
  ASSERT_EQ(AnalyzeURL(url, host, urlPath, &port), 1);
  ConnectionSettings settings;
  settings.Url = url;
  test::RecordingFeedback feedback;
  ASSERT_EQ(OpenHttpConnection(socket, settings, url, host, port, feedback, ConnectFailure::Report),
            1);
  ASSERT_EQ(SendHttpRequest(socket, settings, url, host, urlPath), 1);
}

TEST(ReceiveHeader, ClassifiesAnswersFromTheScriptedServer) {
  struct Case {
    const char* name;
    ConnectionScript script;
    int expected;
    const char* location;  // expected location output ("" = untouched)
    const char* nextLine;  // first body line after a 0 result
  } cases[] = {
      {"nothing at all", ConnectionScript(), 1, "", nullptr},
      {"no status line", test::Reply("Content-Type: text/plain\r\n\r\nbody\n"), 1, "", nullptr},
      {"lower-case http", test::Reply("http/1.0 200 OK\r\n\r\nbody\n"), 1, "", nullptr},
      {"no space", test::Reply("HTTP/1.0\r\n\r\n"), 1, "", nullptr},
      {"200", test::Reply("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nbody\n"), 0, "", "body\n"},
      {"spaces before code", test::Reply("HTTP/1.0    200 OK\r\n\r\nbody\n"), 0, "", "body\n"},
      {"bare LF line ends", test::Reply("HTTP/1.0 200 OK\nServer: t\n\nbody\n"), 0, "", "body\n"},
      {"404", test::Reply("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"), 3, "", nullptr},
      {"301 without Location", test::Reply("HTTP/1.1 301 Moved\r\nContent-Length: 0\r\n\r\n"), 3,
       "", nullptr},
      {"302 with Location",
       test::Reply("HTTP/1.1 302 Found\r\nLocation: http://example.test/b.ini\r\n\r\nmoved\n"), 2,
       "http://example.test/b.ini", nullptr},
      {"200 with Location",
       test::Reply("HTTP/1.0 200 OK\r\nLocation: http://example.test/c\r\n\r\nbody\n"), 2,
       "http://example.test/c", nullptr},
      {"location in lower case, blanks trimmed",
       test::Reply("HTTP/1.0 301 Moved\r\nlocation:   \thttp://example.test/d.ini  \t \r\n\r\n"), 2,
       "http://example.test/d.ini", nullptr},
      {"closed before the blank line", test::Reply("HTTP/1.0 200 OK\r\nServer: t\r\n"), 1, "",
       nullptr},
      // A redirect is whole only with its whole head: its framing decides
      // how its body is skipped.
      {"Location, then closed before the blank line",
       test::Reply("HTTP/1.0 302 Found\r\nLocation: http://example.test/e\r\n"), 1, "", nullptr},
      {"reset before the blank line",
       ConnectionScript().Send("HTTP/1.0 200 OK\r\nServer: t\r\n").ThenReset(), 1, "", nullptr},
      {"header split over many small sends",
       ConnectionScript().Send(
           "HTTP/1.0 200 OK\r\nServer: test\r\nContent-Type: text/plain\r\n\r\nbody\n", 3, 2ms),
       0, "", "body\n"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server({c.script});
    CHttpSocket socket;
    ConnectAndRequest(socket, server);
    std::string location;
    EXPECT_EQ(socket.ReceiveHeader(location), c.expected);
    EXPECT_EQ(location, c.location);
    if (c.nextLine != nullptr) {
      std::string line;
      EXPECT_EQ(socket.ReceiveLine(line, 0), static_cast<int>(std::string(c.nextLine).size()));
      EXPECT_EQ(line, c.nextLine);
    }
    if (c.expected == 2) {
      // The rest of a redirect answer has been read and dropped.
      std::string line = "unchanged";
      EXPECT_EQ(socket.ReceiveLine(line, 0), 0);
      EXPECT_EQ(line, "unchanged");
    }
    socket.Close();
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0],
              platform::Format("GET /u.ini HTTP/1.0\r\nHost: 127.0.0.1:%d\r\n\r\n", server.Port()));
  }
}

// Counts the bytes taken from the stream under it.
class CountingStream final : public platform::ByteStream {
 public:
  CountingStream(std::deque<std::string> pieces, std::size_t& received)
      : m_inner(std::move(pieces)), m_received(received) {}
  ssize_t Send(const char* data, std::size_t size) override { return m_inner.Send(data, size); }
  ssize_t Receive(char* buffer, std::size_t size) override {
    const ssize_t n = m_inner.Receive(buffer, size);
    if (n > 0) m_received += static_cast<std::size_t>(n);
    return n;
  }
  void Close() override { m_inner.Close(); }

 private:
  MemoryStream m_inner;
  std::size_t& m_received;
};

// The request asks for no coding and speaks HTTP/1.0: an answer framed in
// any other way than by one Content-Length or by the end is broken, for a
// body and for a redirect; a failing status stays a failing status.
TEST(ReceiveHeader, AcceptsOneFramingOnly) {
  const auto ok = [](const std::string& headers) {
    return "HTTP/1.1 200 OK\r\n" + headers + "\r\nbody\n";
  };
  struct Case {
    const char* name;
    std::string answer;
    int expected;
  } cases[] = {
      {"one length", ok("Content-Length: 5\r\n"), 0},
      {"the same length twice", ok("Content-Length: 5\r\ncontent-length:5\r\n"), 0},
      {"two different lengths", ok("Content-Length: 5\r\nContent-Length: 4\r\n"), 1},
      {"a list of lengths", ok("Content-Length: 5, 5\r\n"), 1},
      {"a negative length", ok("Content-Length: -5\r\n"), 1},
      {"a hexadecimal length", ok("Content-Length: 0x5\r\n"), 1},
      {"a length past 64 bits", ok("Content-Length: 18446744073709551616\r\n"), 1},
      {"an empty length", ok("Content-Length:\r\n"), 1},
      {"a header that only starts like the length", ok("Content-Length-Hint: x\r\n"), 0},
      {"chunked", ok("Transfer-Encoding: chunked\r\n"), 1},
      {"any transfer coding", ok("transfer-encoding: identity\r\n"), 1},
      {"gzip", ok("Content-Encoding: gzip\r\n"), 1},
      {"identity", ok("CONTENT-ENCODING: Identity\r\n"), 0},
      {"a redirect with a transfer coding",
       "HTTP/1.1 302 Found\r\nLocation: http://a.test/\r\nTransfer-Encoding: chunked\r\n\r\n", 1},
      {"a redirect with two lengths",
       "HTTP/1.1 302 Found\r\nContent-Length: 1\r\nLocation: http://a.test/\r\n"
       "Content-Length: 2\r\n\r\nab",
       1},
      {"a failing status whatever its framing",
       "HTTP/1.1 404 Not Found\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CHttpSocket socket;
    AttachMemory(socket, {c.answer});
    std::string location;
    EXPECT_EQ(socket.ReceiveHeader(location), c.expected);
    if (c.expected == 0) {
      std::string line;
      EXPECT_EQ(socket.ReceiveLine(line, 0), 5);
      EXPECT_EQ(line, "body\n");
    }
  }
}

// A redirect's body is dropped up to its length and no further, so a server
// that keeps the connection open costs no wait; without a length it runs
// to the end of the connection.
TEST(ReceiveHeader, RedirectBodiesAreSkippedUpToTheirLength) {
  const std::string head = "HTTP/1.1 302 Found\r\nLocation: http://a.test/b\r\n";
  struct Case {
    const char* name;
    std::deque<std::string> pieces;
    std::size_t received;
  } cases[] = {
      {"length 0", {head + "Content-Length: 0\r\n\r\n", "never read"}, head.size() + 21},
      {"length 5 in pieces",
       {head + "Content-Length: 5\r\n\r\nhe", "llo", "never read"},
       head.size() + 26},
      {"no length", {head + "\r\nhe", "llo", "read too"}, head.size() + 2 + 5 + 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t received = 0;
    CHttpSocket socket;
    socket.Attach(std::make_unique<CountingStream>(c.pieces, received));
    std::string location;
    EXPECT_EQ(socket.ReceiveHeader(location), 2);
    EXPECT_EQ(location, "http://a.test/b");
    EXPECT_EQ(received, c.received);
  }
}

// LimitBody caps a body whatever its head says: an announced length above
// the cap hands out nothing, a body without length stops at the cap.
TEST(LimitBody, CapsTheBodyWithOrWithoutLength) {
  const std::string body(3000, 'x');
  const std::string lines = std::string(1000, 'y') + "\n" + std::string(1000, 'z') + "\n";
  struct Case {
    const char* name;
    std::string answer;
    std::uint64_t limit;
    bool lines;
    std::size_t handedOut;
    int last;
  } cases[] = {
      {"length at the cap", "HTTP/1.0 200 OK\r\nContent-Length: 3000\r\n\r\n" + body, 3000,
       false, 3000, 0},
      {"length above the cap, part of the body buffered",
       "HTTP/1.0 200 OK\r\nContent-Length: 3000\r\n\r\n" + body, 2999, false, 0, -1},
      {"length above the cap, lines",
       "HTTP/1.0 200 OK\r\nContent-Length: 2002\r\n\r\n" + lines, 2001, true, 0, -1},
      {"no length, at the cap", "HTTP/1.0 200 OK\r\n\r\n" + body, 3000, false, 3000, 0},
      {"no length, past the cap", "HTTP/1.0 200 OK\r\n\r\n" + body + body, 4000, false,
       3100, -1},
      {"no length, lines past the cap", "HTTP/1.0 200 OK\r\n\r\n" + lines + lines, 3000, true,
       0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CHttpSocket socket;
    // The head comes with 100 bytes of the body, the rest in pieces of 3000.
    const std::size_t headEnd = c.answer.find("\r\n\r\n") + 4 + 100;
    std::deque<std::string> pieces = {c.answer.substr(0, headEnd)};
    for (std::size_t at = headEnd; at < c.answer.size(); at += 3000)
      pieces.push_back(c.answer.substr(at, 3000));
    AttachMemory(socket, pieces);
    std::string location;
    ASSERT_EQ(socket.ReceiveHeader(location), 0);
    socket.LimitBody(c.limit);
    std::size_t handedOut = 0;
    int r = 0;
    for (;;) {
      if (c.lines) {
        std::string line;
        r = socket.ReceiveLine(line, 0);
      } else {
        char block[3000];
        r = socket.ReceiveBody(block, sizeof block);
      }
      if (r <= 0) break;
      handedOut += static_cast<std::size_t>(r);
    }
    EXPECT_EQ(r, c.last);
    EXPECT_LE(handedOut, c.limit);
    if (!c.lines) {
      EXPECT_EQ(handedOut, c.handedOut);
    }
  }
}

TEST(ReceiveHeader, CapturesOneNamedHeader) {
  struct Case {
    const char* name;
    const char* answer;
    int expected;
    const char* value;
  } cases[] = {
      {"colon and blanks",
       "HTTP/1.0 200 OK\r\nX-Kestrelle-Updater-Uri:   http://u.test/new  \r\n\r\n", 0,
       "http://u.test/new"},
      {"blank, no colon", "HTTP/1.0 200 OK\r\nx-kestrelle-updater-uri http://u.test/b\r\n\r\n", 0,
       "http://u.test/b"},
      {"last one wins",
       "HTTP/1.0 200 OK\r\nX-Kestrelle-Updater-Uri: one\r\nX-Kestrelle-Updater-Uri: two\r\n\r\n", 0,
       "two"},
      {"absent", "HTTP/1.0 200 OK\r\nServer: t\r\n\r\n", 0, "preset"},
      {"404 still captures", "HTTP/1.0 404 Not Found\r\nX-Kestrelle-Updater-Uri: x\r\n\r\n", 3,
       "x"},
      {"location first",
       "HTTP/1.0 302 Found\r\nLocation: http://r.test/\r\nX-Kestrelle-Updater-Uri: late\r\n\r\n", 2,
       "preset"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CHttpSocket socket;
    AttachMemory(socket, {c.answer});
    std::string value = "preset";
    std::string location;
    EXPECT_EQ(socket.ReceiveHeader("X-Kestrelle-Updater-Uri", value, location), c.expected);
    EXPECT_EQ(value, c.value);
  }
}

struct LineRead {
  int result;
  std::string line;
};

std::vector<LineRead> ReadAllLines(CHttpSocket& socket, int wide) {
  std::vector<LineRead> reads;
  for (int guard = 0; guard < 100; ++guard) {
    std::string line = "<untouched>";
    const int result = socket.ReceiveLine(line, wide);
    reads.push_back({result, line});
    if (result <= 0) break;
  }
  return reads;
}

std::string Utf16Bytes(std::initializer_list<char16_t> units) {
  std::string bytes;
  for (char16_t u : units) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

TEST(ReceiveLine, CutsLinesAsDocumented) {
  const std::string longLine = std::string(20000, 'a') + "\n";
  const std::string exactLine = std::string(16383, 'b') + "\n";
  struct Case {
    const char* name;
    std::deque<std::string> pieces;
    MemoryStream::Ending ending;
    int wide;
    std::vector<LineRead> expected;
  } cases[] = {
      {"last line without line end, then 0",
       {"one\r\ntw", "o"},
       MemoryStream::Ending::Close,
       0,
       {{5, "one\r\n"}, {3, "two"}, {0, "<untouched>"}}},
      {"line end split from its line",
       {"ab\r", "\ncd\n"},
       MemoryStream::Ending::Close,
       0,
       {{4, "ab\r\n"}, {3, "cd\n"}, {0, "<untouched>"}}},
      {"longer than the buffer: buffer-sized pieces",
       {longLine},
       MemoryStream::Ending::Close,
       0,
       {{16384, std::string(16384, 'a')},
        {20001 - 16384, std::string(20000 - 16384, 'a') + "\n"},
        {0, "<untouched>"}}},
      {"exactly a buffer with the line end last",
       {exactLine, "next"},
       MemoryStream::Ending::Close,
       0,
       {{16384, exactLine}, {4, "next"}, {0, "<untouched>"}}},
      {"conversion stops at a zero byte",
       {std::string("ab\0cd\n", 6)},
       MemoryStream::Ending::Close,
       0,
       {{6, "ab"}, {0, "<untouched>"}}},
      {"receive error with a partial line",
       {"partial"},
       MemoryStream::Ending::Error,
       0,
       {{-1, "<untouched>"}}},
      {"UTF-16: 0x0A at an odd offset is no line end",
       {Utf16Bytes({u'A', 0x0A00, u'B', u'\n', u'C'})},
       MemoryStream::Ending::Close,
       1,
       {{8, platform::Utf16ToUtf8(u"A\u0A00B\n")}, {2, "C"}, {0, "<untouched>"}}},
      {"UTF-16: an odd last byte is dropped",
       {Utf16Bytes({u'x', u'\n'}) + "y"},
       MemoryStream::Ending::Close,
       1,
       {{4, "x\n"}, {1, ""}, {0, "<untouched>"}}},
      {"UTF-16: non-ASCII text",
       {Utf16Bytes({0x5F57, 0x661F, u'\r', u'\n'})},
       MemoryStream::Ending::Close,
       1,
       {{8, "\xE5\xBD\x97\xE6\x98\x9F\r\n"}, {0, "<untouched>"}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    CHttpSocket socket;
    AttachMemory(socket, c.pieces, c.ending);
    const auto reads = ReadAllLines(socket, c.wide);
    ASSERT_EQ(reads.size(), c.expected.size());
    for (std::size_t i = 0; i < reads.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(reads[i].result, c.expected[i].result);
      EXPECT_EQ(reads[i].line, c.expected[i].line);
    }
  }
}

TEST(ReceiveLine, ConvertsEightBitLinesFromTheCodePage) {
  platform::SetAnsiCodePage("ISO-8859-1");
  CHttpSocket socket;
  AttachMemory(socket, {"caf\xE9\n"});
  std::string line;
  EXPECT_EQ(socket.ReceiveLine(line, 0), 5);
  platform::SetAnsiCodePage("");
  EXPECT_EQ(line, "caf\xC3\xA9\n");
}

TEST(ReceiveData, DeliversBlocksAndReportsTheEnd) {
  const std::string head = "HTTP/1.0 200 OK\r\n\r\n";
  const std::string first(3000, 'x');
  const std::string more(5000, 'y');
  struct Case {
    const char* name;
    std::deque<std::string> pieces;
    MemoryStream::Ending ending;
    std::size_t count;
    std::vector<int> results;  // of successive calls
    std::string firstBlock;
  } cases[] = {
      {"3000 buffered, 5000 more, then close",
       {head + first, more},
       MemoryStream::Ending::Close,
       10240,
       {8000, 0},
       first + more},
      {"more buffered than wanted",
       {head + first},
       MemoryStream::Ending::Close,
       1000,
       {1000, 1000, 1000, 0},
       std::string(1000, 'x')},
      {"filled across several receives",
       {head + "ab", "cd", "ef", "gh"},
       MemoryStream::Ending::Close,
       5,
       {5, 3, 0},
       "abcde"},
      {"receive error",
       {head + first, more},
       MemoryStream::Ending::Error,
       10240,
       {-1},
       first + more},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    CHttpSocket socket;
    AttachMemory(socket, c.pieces, c.ending);
    std::string location;
    ASSERT_EQ(socket.ReceiveHeader(location), 0);
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < c.results.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(socket.ReceiveData(c.count, data), c.results[i]);
      if (i == 0) {
        EXPECT_EQ(std::string(data.begin(), data.end()), c.firstBlock);
      }
    }
  }
}

TEST(ReceiveData, ReadsABodyFromTheScriptedServer) {
  const std::string body(40000, 'z');
  LoopbackServer server({ConnectionScript().Send("HTTP/1.0 200 OK\r\n\r\n").Send(body, 7000, 1ms)});
  CHttpSocket socket;
  ConnectAndRequest(socket, server);
  std::string location;
  ASSERT_EQ(socket.ReceiveHeader(location), 0);
  std::string received;
  std::vector<std::uint8_t> block;
  int n = 0;
  while ((n = socket.ReceiveData(kDataBlockSize, block)) > 0) {
    ASSERT_LE(static_cast<std::size_t>(n), kDataBlockSize);
    received.append(block.begin(), block.end());
  }
  EXPECT_EQ(n, 0);
  EXPECT_EQ(received, body);
}

// Shortens the idle time-out for one test.
class ShortIdleTimeout {
 public:
  explicit ShortIdleTimeout(std::chrono::milliseconds idle)
      : m_saved(platform::GetSocketTimeouts()) {
    platform::SetSocketTimeouts({m_saved.Connect, idle});
  }
  ~ShortIdleTimeout() { platform::SetSocketTimeouts(m_saved); }

 private:
  platform::SocketTimeouts m_saved;
};

TEST(SilentServer, EndsWithAnErrorAtTheTimeOutAndRunsTheWaitHook) {
  ShortIdleTimeout shortTimeout(300ms);
  int hookCalls = 0;
  platform::SetBlockingWaitHook([&] { ++hookCalls; });

  LoopbackServer silentHead({ConnectionScript().ThenStaySilent()});
  CHttpSocket socket;
  ConnectAndRequest(socket, silentHead);
  std::string location;
  EXPECT_EQ(socket.ReceiveHeader(location), 1);
  socket.Close();

  LoopbackServer silentBody(
      {ConnectionScript().Send("HTTP/1.0 200 OK\r\n\r\nsome").ThenStaySilent()});
  ConnectAndRequest(socket, silentBody);
  ASSERT_EQ(socket.ReceiveHeader(location), 0);
  std::vector<std::uint8_t> data;
  EXPECT_EQ(socket.ReceiveData(kDataBlockSize, data), -1);

  platform::SetBlockingWaitHook(nullptr);
  EXPECT_GT(hookCalls, 0);
}

TEST(OpenHttpConnection, ReportsAFailedConnectOnlyWhenAsked) {
  int closedPort = 0;
  {
    LoopbackServer gone({ConnectionScript()});
    closedPort = gone.Port();
  }
  struct Case {
    const char* name;
    ConnectFailure onFailure;
    std::vector<int> messages;
  } cases[] = {
      {"dialog", ConnectFailure::Report, {30128}},
      {"checks", ConnectFailure::Quiet, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& url : {"http://127.0.0.1:" + std::to_string(closedPort) + "/u.ini",
                                   "https://127.0.0.1:" + std::to_string(closedPort) + "/u.ini",
                                   std::string("http:///u.ini")}) {
      SCOPED_TRACE(url);
      ConnectionSettings settings;
      settings.Url = url;
      std::string host;
      std::string path;
      int port = 0;
      ASSERT_EQ(AnalyzeURL(url, host, path, &port), 1);
      test::RecordingFeedback feedback;
      CHttpSocket socket;
      EXPECT_EQ(OpenHttpConnection(socket, settings, url, host, port, feedback, c.onFailure), 0);
      EXPECT_FALSE(socket.IsOpen());
      EXPECT_EQ(feedback.MessageIds(), c.messages);
      for (const auto& m : feedback.Messages) {
        EXPECT_EQ(m.Icon, ui::Icon::Exclamation);
        EXPECT_EQ(m.Buttons, ui::Buttons::Ok);
      }
    }
  }
}

// A listening socket whose accept queue is full: further connection
// attempts get no answer at all, as from an address that drops packets.
class FullListener {
 public:
  FullListener() {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listen, 0);
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    for (int& fd : m_fillers) {
      fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    }
  }
  ~FullListener() {
    for (int fd : m_fillers) ::close(fd);
    ::close(m_listen);
  }
  int port = 0;

 private:
  int m_listen = -1;
  int m_fillers[4] = {-1, -1, -1, -1};
};

TEST(OpenHttpConnection, GivesUpAtTheConnectTimeOut) {
  const platform::SocketTimeouts saved = platform::GetSocketTimeouts();
  platform::SetSocketTimeouts({300ms, saved.Idle});
  FullListener listener;
  const std::string url = "http://127.0.0.1:" + std::to_string(listener.port) + "/u.ini";
  ConnectionSettings settings;
  settings.Url = url;
  test::RecordingFeedback feedback;
  CHttpSocket socket;
  EXPECT_EQ(OpenHttpConnection(socket, settings, url, "127.0.0.1", listener.port, feedback,
                               ConnectFailure::Report),
            0);
  EXPECT_EQ(feedback.MessageIds(), std::vector<int>{30128});
  platform::TcpSocket tcp;
  EXPECT_EQ(tcp.Connect("127.0.0.1", listener.port), platform::ConnectError::TimedOut);
  platform::SetSocketTimeouts(saved);
}

TEST(OpenHttpConnection, ConnectsToTheUrlsOwnPortOrToTheProxy) {
  LoopbackServer origin({test::Reply("HTTP/1.0 200 OK\r\n\r\norigin\n")});
  LoopbackServer proxy({test::Reply("HTTP/1.0 200 OK\r\n\r\nproxy\n")});
  const std::string url = origin.Url("/data/a.ini");
  // The origin's port is no scheme's default: the Host line names it.
  const std::string hostLine = platform::Format("Host: 127.0.0.1:%d\r\n", origin.Port());
  struct Case {
    const char* name;
    int useProxy;
    const char* body;
    std::string request;
  } cases[] = {
      {"direct", 0, "origin\n", "GET /data/a.ini HTTP/1.0\r\n" + hostLine + "\r\n"},
      {"proxy form", 1, "proxy\n", "GET " + url + " HTTP/1.0\r\n" + hostLine + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectionSettings settings;
    settings.Url = url;
    settings.UseProxy = c.useProxy;
    settings.ProxyAddress = "127.0.0.1";
    settings.ProxyPort = proxy.Port();
    std::string host;
    std::string path;
    int port = 0;
    ASSERT_EQ(AnalyzeURL(url, host, path, &port), 1);
    test::RecordingFeedback feedback;
    CHttpSocket socket;
    ASSERT_EQ(
        OpenHttpConnection(socket, settings, url, host, port, feedback, ConnectFailure::Report), 1);
    ASSERT_EQ(SendHttpRequest(socket, settings, url, host, path), 1);
    std::string location;
    ASSERT_EQ(socket.ReceiveHeader(location), 0);
    std::string line;
    socket.ReceiveLine(line, 0);
    EXPECT_EQ(line, c.body);
    socket.Close();
    const auto& server = c.useProxy ? proxy : origin;
    EXPECT_EQ(server.Requests().back(), c.request);
  }
}

}  // namespace
}  // namespace devidu::net
