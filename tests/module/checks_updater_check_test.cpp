// The updater release check against scripted loopback servers: the version
// in the query, the header's value, the answers that count, redirects and
// their limit, and its silence.
#include <gtest/gtest.h>

#include <memory>

#include "devidu/catalogue/SettingNames.h"
#include "devidu/checks/CDevIduaterCheck.h"
#include "devidu/host/CCommonNetwork.h"
#include "devidu/host/CRegistry.h"
#include "devidu/net/HttpTunables.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SandboxHome.h"
#include "devidu/ui/Backend.h"
#include "devidu/ui/HeadlessBackend.h"

namespace devidu {
namespace {

// A bare 200 answer with no headers and no body.
constexpr const char* kOk = "HTTP/1.0 200 OK\r\n\r\n";

// The request's first line; the whole request when it holds no CRLF.
std::string RequestLine(const std::string& request) {
  return request.substr(0, request.find("\r\n"));
}

class UpdaterCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::SetBackend(&backend); }
  void TearDown() override {
    ui::SetBackend(nullptr);
    // Clears the override of URL 1 so later tests do not reach a server this test has closed.
    CCommonNetwork::OverrideURL(1, "");
  }

  test::SandboxHome home;
  ui::HeadlessBackend backend;
};

// The query carries the stored General/Updater value, or 12.0 when none or an empty one is stored;
// a 200 answer with no header gives 1 and clears the uri ("stale" becomes "").
TEST_F(UpdaterCheckTest, SendsTheStoredVersionOrTwelve) {
  struct Case {
    const char* stored;  // null: nothing stored
    const char* requestLine;
  } cases[] = {
      {nullptr, "GET /updater/check?ver=12.0 HTTP/1.0"},
      {"", "GET /updater/check?ver=12.0 HTTP/1.0"},
      {"12.3", "GET /updater/check?ver=12.3 HTTP/1.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    if (c.stored) CRegistry::Write(names::kGeneral, names::kUpdater, c.stored);
    test::LoopbackServer server({test::Reply(kOk)});
    CCommonNetwork::OverrideURL(1, server.Url("/updater/check"));
    CDevIduaterCheck check;
    std::string uri = "stale";
    EXPECT_EQ(check.UpdateCheck(uri), 1);
    EXPECT_EQ(uri, "");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(RequestLine(server.Requests()[0]), c.requestLine);
  }
}

// Header lines of `bytes` bytes in all.
std::string FillerLines(std::size_t bytes) {
  std::string lines;
  while (lines.size() < bytes) lines += "X-Filler: " + std::string(100, 'f') + "\r\n";
  return lines;
}

// The header name matches in any case, the colon is optional, blanks around the value are dropped
// and the last header wins; only a 200 answer gives 1, yet the header is still read from a 404 and
// from a head over 64 KiB, which give 0.
TEST_F(UpdaterCheckTest, ResultAndUriFromTheAnswer) {
  struct Case {
    const char* name;
    std::string answer;
    int result;
    const char* uri;
  } cases[] = {
      {"header with colon and blanks",
       "HTTP/1.1 200 OK\r\nX-Kestrelle-Updater-Uri:   https://www.celvaro.example/updater/  "
       "\r\n\r\n",
       1, "https://www.celvaro.example/updater/"},
      {"header without colon, other case",
       "HTTP/1.0 200 OK\r\nx-kestrelle-updater-uri https://www.celvaro.example/u2\r\n\r\n", 1,
       "https://www.celvaro.example/u2"},
      {"the last of two headers",
       "HTTP/1.0 200 OK\r\nX-Kestrelle-Updater-Uri: http://a.example/\r\n"
       "X-Kestrelle-Updater-Uri: http://b.example/\r\n\r\n",
       1, "http://b.example/"},
      {"200 without the header", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nbody", 1, ""},
      {"404 with the header",
       "HTTP/1.0 404 Not Found\r\nX-Kestrelle-Updater-Uri: http://a.example/\r\n\r\n", 0,
       "http://a.example/"},
      {"not an HTTP answer", "hello\r\n\r\n", 0, ""},
      {"closed before the blank line", "HTTP/1.0 200 OK\r\n", 0, ""},
      {"head longer than 64 KiB",
       "HTTP/1.0 200 OK\r\nX-Kestrelle-Updater-Uri: http://a.example/\r\n" +
           FillerLines(70 * 1024) + "\r\n",
       0, "http://a.example/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::LoopbackServer server({test::Reply(c.answer)});
    CCommonNetwork::OverrideURL(1, server.Url("/updater/check"));
    CDevIduaterCheck check;
    std::string uri;
    EXPECT_EQ(check.UpdateCheck(uri), c.result);
    EXPECT_EQ(uri, c.uri);
  }
  EXPECT_TRUE(backend.MessageBoxes().empty());
}

// The Location replaces the whole URL, query included, so ver=99&channel=beta is sent instead of
// the stored version, and check.Url keeps the redirected URL afterwards.
TEST_F(UpdaterCheckTest, RedirectReplacesTheWholeUrl) {
  test::LoopbackServer target({test::Reply(kOk)});
  const std::string location = target.Url("/moved/check?ver=99&channel=beta");
  test::LoopbackServer first(
      {test::Reply("HTTP/1.0 302 Found\r\nX-Kestrelle-Updater-Uri: "
                   "http://a.example/from-redirect\r\nLocation: " +
                   location + "\r\n\r\n")});
  CCommonNetwork::OverrideURL(1, first.Url("/updater/check"));
  CDevIduaterCheck check;
  std::string uri;
  EXPECT_EQ(check.UpdateCheck(uri), 1);
  ASSERT_EQ(target.Requests().size(), 1u);
  EXPECT_EQ(RequestLine(target.Requests()[0]), "GET /moved/check?ver=99&channel=beta HTTP/1.0");
  EXPECT_EQ(check.Url, location);
  // A header on a redirect answer counts when the final answer has none.
  EXPECT_EQ(uri, "http://a.example/from-redirect");

  // Copies carry the redirected URL and the proxy settings.
  check.UseProxy = 1;
  check.ProxyAddress = "proxy.example";
  check.ProxyPort = 8080;
  CDevIduaterCheck copy(check);
  CDevIduaterCheck assigned;
  assigned = check;
  for (const CDevIduaterCheck* c : {&copy, &assigned}) {
    EXPECT_EQ(c->Url, location);
    EXPECT_EQ(c->UseProxy, 1);
    EXPECT_EQ(c->ProxyAddress, "proxy.example");
    EXPECT_EQ(c->ProxyPort, 8080);
  }
}

TEST_F(UpdaterCheckTest, FollowsRedirectsUpToTheLimit) {
  // chain[i] redirects to chain[i + 1]; the last one answers 200. Starting at
  // chain[0] takes one redirect more than the limit.
  std::vector<std::unique_ptr<test::LoopbackServer>> chain;
  // The chain is built from its end by inserting at the front: kMaxRedirects + 1 redirecting
  // servers before the 200 one, so chain[1] needs exactly kMaxRedirects redirects and chain[0] one
  // more.
  chain.push_back(std::make_unique<test::LoopbackServer>(
      std::vector<test::ConnectionScript>{test::Reply(kOk)}));
  for (int i = 0; i <= net::kMaxRedirects; ++i) {
    const std::string next = chain.front()->Url("/hop");
    chain.insert(chain.begin(),
                 std::make_unique<test::LoopbackServer>(std::vector<test::ConnectionScript>{
                     test::Reply("HTTP/1.0 301 Moved\r\nLocation: " + next + "\r\n\r\n")}));
  }
  struct Case {
    std::size_t start;
    int result;
  } cases[] = {{1, 1}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    CCommonNetwork::OverrideURL(1, chain[c.start]->Url("/updater/check"));
    CDevIduaterCheck check;
    std::string uri;
    EXPECT_EQ(check.UpdateCheck(uri), c.result);
  }
  // The start at chain[0] gives up before reaching the last server, so its one connection comes
  // from the start at chain[1].
  EXPECT_EQ(chain.back()->ConnectionCount(), 1);  // reached once, from chain[1]
}

// A refused connection and an ftp URL both give 0 and show no message box.
TEST_F(UpdaterCheckTest, FailedConnectionsAreSilent) {
  // Nothing listens on port 1 of the loopback address.
  for (const std::string url :
       {"http://127.0.0.1:1/updater/check", "ftp://127.0.0.1/updater/check"}) {
    SCOPED_TRACE(url);
    CCommonNetwork::OverrideURL(1, url);
    CDevIduaterCheck check;
    std::string uri;
    EXPECT_EQ(check.UpdateCheck(uri), 0);
  }
  EXPECT_TRUE(backend.MessageBoxes().empty());
}

}  // namespace
}  // namespace devidu
