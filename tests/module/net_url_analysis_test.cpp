// URL analysis, data-file URLs, the request text and the proxy settings.
#include <gtest/gtest.h>

#include "devidu/host/CRegistry.h"
#include "devidu/net/HttpConnection.h"
#include "devidu/net/NetworkSettings.h"
#include "devidu/net/UrlAnalysis.h"
#include "tests/support/SandboxHome.h"

namespace devidu::net {
namespace {

TEST(AnalyzeUrl, AcceptsAndSplitsAsDocumented) {
  struct Case {
    const char* url;
    int result;
    const char* host;
    const char* path;
    int port;
  } cases[] = {
      {"http://example.test/elu/update.ini", 1, "example.test", "/elu/update.ini", 80},
      {"HTTP://example.test/a", 0, "", "", 0},
      {"Https://example.test/a", 0, "", "", 0},
      {"ftp://example.test/a", 0, "", "", 0},
      {"example.test/a", 0, "", "", 0},
      {"http://example.test", 1, "example.test", "/", 80},
      {"http://example.test:81/a", 1, "example.test", "/a", 81},
      {"http://example.test:81", 1, "example.test", "/", 81},
      // A colon without digits: the scheme's port.
      {"http://127.0.0.1:/cat/u.ini", 1, "127.0.0.1", "/cat/u.ini", 80},
      {"https://127.0.0.1:/cat/u.ini", 1, "127.0.0.1", "/cat/u.ini", 443},
      {"http://example.test:", 1, "example.test", "/", 80},
      {"http://example.test:0/a", 1, "example.test", "/a", 0},
      {"http://example.test:/:81", 1, "example.test", "/:81", 80},
      {"http://example.test:+81/a", 0, "", "", 0},
      {"http://example.test:abc/a", 0, "", "", 0},
      {"http://example.test:81x/a", 0, "", "", 0},
      {"https://example.test/a", 1, "example.test", "/a", 443},
      {"https://example.test", 1, "example.test", "/", 443},
      {"https://example.test:8443/a", 1, "example.test", "/a", 8443},
      {"http:///a", 1, "", "/a", 80},
      {"http://example.test?ver=12.0", 1, "example.test?ver=12.0", "/", 80},
      {"http://example.test/u.cgi?ver=12.0#top", 1, "example.test", "/u.cgi?ver=12.0#top", 80},
      {"http://user@example.test/%41", 1, "user@example.test", "/%41", 80},
      // A control character anywhere would end or split the request line.
      {"http://example.test/a\rHost: evil", 0, "", "", 0},
      {"http://example.test/a\nb", 0, "", "", 0},
      {"http://exa\x1bmple.test/a", 0, "", "", 0},
      {"http://example.test/a\x7f", 0, "", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    std::string host;
    std::string path;
    // Starts at -1 so that a port left untouched would not pass as a real value. The parts are
    // compared only when the URL is accepted.
    int port = -1;
    ASSERT_EQ(AnalyzeURL(c.url, host, path, &port), c.result);
    if (c.result == 1) {
      EXPECT_EQ(host, c.host);
      EXPECT_EQ(path, c.path);
      EXPECT_EQ(port, c.port);
    }
  }
}

// Why a URL or a redirect target is refused: every refusal has a reason,
// and what AnalyzeURL accepts has none.
TEST(UrlRefusal, NamesTheReasonOfEveryRefusal) {
  struct Case {
    const char* from;
    std::string to;
    const char* urlWhy;       // UrlRefusal(to)
    const char* redirectWhy;  // RedirectRefusal(from, to)
  } cases[] = {
      {"http://a.test/u.ini", "http://b.test/u.ini", "", ""},
      {"http://a.test/u.ini", "https://b.test/u.ini", "", ""},
      {"https://a.test/u.ini", "https://b.test:8443/u.ini", "", ""},
      {"https://a.test/u.ini", "http://b.test/u.ini", "", "it leaves https for plain http"},
      {"https://a.test/u.ini", "/relative/u.ini", "it starts neither with http:// nor with https://",
       "it starts neither with http:// nor with https://"},
      {"http://a.test/u.ini", "http://b.test/u.ini\rX-Injected: 1", "it holds a control character",
       "it holds a control character"},
      {"http://a.test/u.ini", std::string("http://b.test/\0u.ini", 21),
       "it holds a control character", "it holds a control character"},
      {"http://a.test/u.ini", "http://b.test/my file.ini", "", "it holds a blank"},
      {"http://a.test/u.ini", "http://b.test:8o/u.ini",
       "the port is followed by something other than '/'",
       "the port is followed by something other than '/'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    // UrlRefusal and RedirectRefusal agree except for what only a redirect refuses: leaving https
    // for http, and blanks.
    EXPECT_EQ(UrlRefusal(c.to), c.urlWhy);
    EXPECT_EQ(RedirectRefusal(c.from, c.to), c.redirectWhy);
  }
}

TEST(AnalyzeUrl, TellsHttpsFromHttp) {
  EXPECT_TRUE(IsHttpsUrl("https://example.test/"));
  EXPECT_FALSE(IsHttpsUrl("http://example.test/"));
  // The scheme check is case-sensitive, like AnalyzeURL.
  EXPECT_FALSE(IsHttpsUrl("HTTPS://example.test/"));
}

TEST(MakeUrl, BuildsDataFileUrlsFromTheCatalogueFolder) {
  struct Case {
    const char* url;
    const char* relative;
    const char* expected;
  } cases[] = {
      {"http://example.test/elu/update.ini", "comet\\elements.dat",
       "http://example.test/elu/comet/elements.dat"},
      {"http://example.test/elu/update.ini", "a\\b\\c d.txt",
       "http://example.test/elu/a/b/c d.txt"},
      {"https://example.test:8443/x/y.ini", "z.dat", "https://example.test:8443/x/z.dat"},
      {"http://example.test", "z.dat", "http://z.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relative);
    // The last path segment of the catalogue URL is replaced by the relative path. Backslashes
    // become slashes and blanks are kept, as with "c d.txt".
    EXPECT_EQ(MakeUrl(c.url, c.relative), c.expected);
  }
  EXPECT_EQ(NormalizeUrlPath("\\a\\b/c"), "/a/b/c");
}

TEST(HttpRequest, TextIsExactForDirectProxyAndTunnel) {
  ConnectionSettings direct;
  ConnectionSettings proxied;
  // Only UseProxy differs from direct; the proxy address and port play no part in the request
  // text.
  proxied.UseProxy = 1;
  struct Case {
    const ConnectionSettings* settings;
    const char* url;
    const char* expected;
  } cases[] = {
      // A port other than the scheme's own is part of the Host line.
      {&direct, "http://example.test:81/a/b.ini?x=1",
       "GET /a/b.ini?x=1 HTTP/1.0\r\nHost: example.test:81\r\n\r\n"},
      {&proxied, "http://example.test:81/a/b.ini?x=1",
       "GET http://example.test:81/a/b.ini?x=1 HTTP/1.0\r\nHost: example.test:81\r\n\r\n"},
      {&direct, "https://example.test:8443/a/b.ini",
       "GET /a/b.ini HTTP/1.0\r\nHost: example.test:8443\r\n\r\n"},
      // The scheme's own port, written or not, keeps the Host line bare.
      {&direct, "http://example.test:80/a/b.ini",
       "GET /a/b.ini HTTP/1.0\r\nHost: example.test\r\n\r\n"},
      {&direct, "http://example.test:/a/b.ini",
       "GET /a/b.ini HTTP/1.0\r\nHost: example.test\r\n\r\n"},
      {&direct, "https://example.test:443/a/b.ini",
       "GET /a/b.ini HTTP/1.0\r\nHost: example.test\r\n\r\n"},
      {&direct, "https://example.test:80/a/b.ini",
       "GET /a/b.ini HTTP/1.0\r\nHost: example.test:80\r\n\r\n"},
      // Inside the CONNECT tunnel the request is addressed as to the server.
      {&proxied, "https://example.test/a/b.ini",
       "GET /a/b.ini HTTP/1.0\r\nHost: example.test\r\n\r\n"},
      {&direct, "https://example.test/a/b.ini",
       "GET /a/b.ini HTTP/1.0\r\nHost: example.test\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    std::string host;
    std::string path;
    int port = 0;
    ASSERT_EQ(AnalyzeURL(c.url, host, path, &port), 1);
    EXPECT_EQ(BuildHttpRequest(*c.settings, c.url, host, path), c.expected);
  }
}

std::string TestStrings(int id) {
  // Gives the section and value names that GetNetworkSettings looks up, matching what the test
  // below writes. Any other id gives "".
  switch (id) {
    case 30121:
      return "Cvoelu";
    case 30122:
      return "UseProxy";
    case 30123:
      return "ProxyAddress";
    case 30124:
      return "ProxyPort";
    default:
      return "";
  }
}

TEST(NetworkSettings, ReadsTheProxyValuesWithTheirDefaults) {
  struct Case {
    const char* useProxy;  // nullptr: not stored
    const char* address;
    const char* port;
    int expectedUse;
    const char* expectedAddress;
    int expectedPort;
  } cases[] = {
      {nullptr, nullptr, nullptr, 0, "localhost", 3128},
      {"2", "proxy.test", "8080", 1, "proxy.test", 8080},
      {"1", "10.0.0.1", "", 1, "10.0.0.1", 0},
      {"yes", " spaced ", "81abc", 0, " spaced ", 81},
      {"", "", "x", 0, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.useProxy ? c.useProxy : "(none)");
    // A fresh sandbox for each case, so values written by one case never reach the next.
    test::SandboxHome home;
    if (c.useProxy) CRegistry::Write("Cvoelu", "UseProxy", c.useProxy);
    if (c.address) CRegistry::Write("Cvoelu", "ProxyAddress", c.address);
    if (c.port) CRegistry::Write("Cvoelu", "ProxyPort", c.port);
    ConnectionSettings settings;
    settings.Url = "http://example.test/u.ini";
    // Starts at 7 so the check shows the stored value or the default replacing it, and the URL
    // check shows that the URL stays untouched.
    settings.UseProxy = 7;
    GetNetworkSettings(settings, TestStrings);
    EXPECT_EQ(settings.UseProxy, c.expectedUse);
    EXPECT_EQ(settings.ProxyAddress, c.expectedAddress);
    EXPECT_EQ(settings.ProxyPort, c.expectedPort);
    EXPECT_EQ(settings.Url, "http://example.test/u.ini");
  }
}

}  // namespace
}  // namespace devidu::net
