// The HTTP client against real servers on loopback: nginx over HTTP and
// HTTPS (test CA made by the fixture) and tinyproxy as the proxy.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "devidu/net/CHttpSocket.h"
#include "devidu/net/HttpConnection.h"
#include "devidu/net/UrlAnalysis.h"
#include "tests/support/RecordingFeedback.h"
#include "tests/support/TestServers.h"

namespace devidu::net {
namespace {

class RealServers : public ::testing::Test {
 protected:
  // Runs before each test body, so every test starts from servers as this macro leaves them; the
  // ports, URLs, log paths and CA file read below all come from that fixture.
  void SetUp() override {
    DEVIDU_REQUIRE_TEST_SERVERS(servers);
  }

  // Only the URL is set; the other fields keep their defaults, which give a direct connection, the
  // same default the request-text test relies on for its direct case.
  ConnectionSettings Direct(const std::string& url) const {
    ConnectionSettings settings;
    settings.Url = url;
    return settings;
  }
  // Built on Direct so the URL is the same. The proxy is the loopback one from the fixture, so its
  // log can show the request line the client sent.
  ConnectionSettings ViaProxy(const std::string& url) const {
    ConnectionSettings settings = Direct(url);
    settings.UseProxy = 1;
    settings.ProxyAddress = "127.0.0.1";
    settings.ProxyPort = servers.ProxyPort;
    return settings;
  }

  // One exchange for settings.Url: the body on a 200 answer, nothing when
  // the connection could not be opened or the answer was not 200.
  std::optional<std::string> Fetch(const ConnectionSettings& settings) {
    std::string host;
    std::string path;
    int port = 0;
    // AnalyzeURL gives 1 only for an accepted URL and fills host, path and port from it. A refused
    // URL ends the exchange before any socket exists.
    if (AnalyzeURL(settings.Url, host, path, &port) != 1) return std::nullopt;
    CHttpSocket socket;
    // Whatever the open reports goes into feedback, which the refusal tests then read for its
    // message ids.
    if (OpenHttpConnection(socket, settings, settings.Url, host, port, feedback,
                           ConnectFailure::Report) != 1) {
      return std::nullopt;
    }
    std::string location;
    // Send and header read run in order, and the second only runs after the first returned 1. A
    // non-zero ReceiveHeader result counts as a failed exchange, so no body is read.
    if (SendHttpRequest(socket, settings, settings.Url, host, path) != 1 ||
        socket.ReceiveHeader(location) != 0) {
      return std::nullopt;
    }
    std::string body;
    std::vector<std::uint8_t> block;
    int n = 0;
    // Each positive count appends that block. Zero ends the body, and a negative count marks a
    // failed read; either value ends the loop and stays in n for the check below.
    while ((n = socket.ReceiveData(kDataBlockSize, block)) > 0)
      body.append(block.begin(), block.end());
    // Closed before the check so that a failed read also leaves the socket closed.
    socket.Close();
    // Only a negative last count throws the body away; a clean end returns what was appended, even
    // if that is nothing.
    if (n < 0) return std::nullopt;
    return body;
  }

  static std::string ReadFile(const std::string& path) {
    // Binary mode keeps the log bytes as written. A file that cannot be opened inserts nothing, so
    // the result is empty and the find checks that use it fail.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static std::string Body(std::size_t size) {
    std::string body;
    for (std::size_t i = 0; body.size() < size; ++i) body += "line " + std::to_string(i) + "\r\n";
    body.resize(size);
    return body;
  }

  test::TestServers servers;
  test::RecordingFeedback feedback;
};

TEST_F(RealServers, FetchesOverHttpAndVerifiedHttps) {
  const std::string body = Body(100000);
  test::PutDocrootFile(servers, "plain.ini", body);
  // For this test's scope the TLS trust file is the fixture CA, so the server certificates made
  // from it can verify.
  test::ScopedEnv trust("SSL_CERT_FILE", servers.CaFile);
  // The same file three ways: plain HTTP, HTTPS to the address, and HTTPS by the name localhost.
  // Each must return the identical 100000 bytes.
  for (const std::string& url : {servers.HttpUrl("plain.ini"), servers.HttpsUrl("plain.ini"),
                                 servers.HttpsUrl("plain.ini", "localhost")}) {
    SCOPED_TRACE(url);
    const auto fetched = Fetch(Direct(url));
    ASSERT_TRUE(fetched.has_value());
    EXPECT_EQ(*fetched, body);
  }
  EXPECT_TRUE(feedback.Messages.empty());
  // The web server's own log shows that requests went out as HTTP/1.0 GETs and were answered 200.
  EXPECT_NE(ReadFile(servers.AccessLog).find("\"GET /plain.ini HTTP/1.0\" 200"), std::string::npos);
}

TEST_F(RealServers, RefusesCertificatesThatDoNotVerifyAndRefusedTunnels) {
  test::PutDocrootFile(servers, "secret.ini", "secret\n");
  test::ScopedEnv trust("SSL_CERT_FILE", servers.CaFile);
  // An HTTPS URL for the same file on any loopback port, so that only the port differs between
  // cases.
  const auto at = [](int port) {
    return "https://127.0.0.1:" + std::to_string(port) + "/secret.ini";
  };
  struct Case {
    const char* name;
    std::string url;
    bool viaProxy;
  } cases[] = {
      {"wrong host name", at(servers.WrongHostPort), false},
      {"self-signed", at(servers.UntrustedPort), false},
      {"wrong host name through the proxy", at(servers.WrongHostPort), true},
      {"self-signed through the proxy", at(servers.UntrustedPort), true},
      // tinyproxy tunnels only to the TLS ports it is configured for.
      {"tunnel refused by the proxy", at(servers.HttpPort), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case so the check below sees only that case's messages.
    feedback.Messages.clear();
    EXPECT_FALSE(Fetch(c.viaProxy ? ViaProxy(c.url) : Direct(c.url)).has_value());
    // Every case, direct or proxied, must fail with exactly one message, and it carries the same
    // id for all of them.
    EXPECT_EQ(feedback.MessageIds(), std::vector<int>{30128});
  }
}

TEST_F(RealServers, HttpsWithoutTheTestCaInTheTrustStoreIsRefused) {
  test::PutDocrootFile(servers, "secret.ini", "secret\n");
  // Both trust locations point at paths that do not exist, so the fixture CA cannot come from the
  // environment. The result must match a certificate that does not verify: no body and the same
  // single message.
  test::ScopedEnv trust("SSL_CERT_FILE", "/nonexistent/ca.pem");
  test::ScopedEnv trustDir("SSL_CERT_DIR", "/nonexistent");
  EXPECT_FALSE(Fetch(Direct(servers.HttpsUrl("secret.ini"))).has_value());
  EXPECT_EQ(feedback.MessageIds(), std::vector<int>{30128});
}

TEST_F(RealServers, ProxyGetsTheWholeUrlForHttpAndTunnelsHttps) {
  const std::string body = Body(30000);
  test::PutDocrootFile(servers, "proxied.ini", body);
  test::ScopedEnv trust("SSL_CERT_FILE", servers.CaFile);

  const std::string httpUrl = servers.HttpUrl("proxied.ini");
  auto fetched = Fetch(ViaProxy(httpUrl));
  ASSERT_TRUE(fetched.has_value());
  EXPECT_EQ(*fetched, body);
  // Through the proxy a plain HTTP request carries the whole URL in its request line, as the proxy
  // log shows.
  EXPECT_NE(ReadFile(servers.ProxyLog).find("GET " + httpUrl + " HTTP/1.0"), std::string::npos);

  fetched = Fetch(ViaProxy(servers.HttpsUrl("proxied.ini")));
  ASSERT_TRUE(fetched.has_value());
  EXPECT_EQ(*fetched, body);
  // HTTPS goes through a CONNECT to the HTTPS port; the GET itself travels inside the tunnel.
  EXPECT_NE(ReadFile(servers.ProxyLog)
                .find("CONNECT 127.0.0.1:" + std::to_string(servers.HttpsPort) + " HTTP/1.0"),
            std::string::npos);
  EXPECT_TRUE(feedback.Messages.empty());
}

}  // namespace
}  // namespace devidu::net
