// A URL with a colon and no port ("http://127.0.0.1:/u.ini") goes to the
// scheme's own port, 80 or 443, through the real executable. The loopback
// nginx runs on free ports, so a relay on 127.0.0.1:80 and :443 puts it
// behind the default ports. The cases run only where this test may bind
// those ports (root, or CAP_NET_BIND_SERVICE) and skip, saying so,
// elsewhere; a copy of the test running at the same time makes the other
// wait for the port.
#include <gtest/gtest.h>
#include <unistd.h>

#include "devidu/platform/Text.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PortRelay.h"
#include "tests/support/SandboxHome.h"
#include "tests/support/TestServers.h"

namespace devidu {
namespace {

constexpr int kPortWaitSeconds = 60;

const char kCatalogue[] =
    "[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\nSECTION1=Nova\n"
    "[Nova]\nNAME=新星\nFILE=DERAVE7:star\\nova.dat\nDATA=nova.dat\nSIZE=10\nDATE=2026/12/03\n";

void CheckThroughDefaultPort(const std::string& scheme, int defaultPort,
                             int test::TestServers::*serverPort) {
  test::TestServers servers;
  DEVIDU_REQUIRE_TEST_SERVERS(servers);
  std::string why;
  auto relay = test::PortRelay::Open(defaultPort, servers.*serverPort, kPortWaitSeconds, why);
  if (!relay) GTEST_SKIP() << why << "; this case needs the scheme's own port on loopback";

  test::SandboxHome home;
  test::ScopedEnv trust("SSL_CERT_FILE", servers.CaFile);
  const std::string name = platform::Format("default-port-%d-%s.ini", ::getpid(), scheme.c_str());
  test::PutDocrootFile(servers, name, kCatalogue);
  const std::string url = scheme + "://127.0.0.1:/" + name;

  const auto check = test::RunDevidu({"check", "--url", url}, home.Root() + "/check.out");
  EXPECT_EQ(check.Output, "new data (0)\n");
  EXPECT_EQ(check.ExitCode, 0);
  EXPECT_EQ(relay->Connections(), 1);

  const auto scan = test::RunDevidu({"scan", "--url", url}, home.Root() + "/scan.out");
  EXPECT_EQ(scan.ExitCode, 0) << scan.Output;
  EXPECT_NE(scan.Output.find("[x] 新星 "), std::string::npos) << scan.Output;
  EXPECT_EQ(relay->Connections(), 2);
}

TEST(DefaultPort, HttpUrlWithAnEmptyPortGoesToPort80) {
  CheckThroughDefaultPort("http", 80, &test::TestServers::HttpPort);
}

TEST(DefaultPort, HttpsUrlWithAnEmptyPortGoesToPort443) {
  CheckThroughDefaultPort("https", 443, &test::TestServers::HttpsPort);
}

}  // namespace
}  // namespace devidu
