// `devidu -v`: the cause of each failure next to its message, against real
// servers on loopback, and the same lines in the log file.
#include <gtest/gtest.h>

#include <sstream>

#include "devidu/platform/Files.h"
#include "devidu/res/ModuleResources.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DeviduCommandTest.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SandboxHome.h"
#include "tests/support/TestServers.h"

namespace devidu {
namespace {

class DiagnosticsTest : public test::DeviduCommandTest {
 protected:
  std::string Log() const {
    return platform::ReadFileBytes(home.StateHome() + "/Kestrelle/devidu.log").value_or("");
  }
};

TEST_F(DiagnosticsTest, VerboseNamesTheCauseOfEachFailure) {
  test::TestServers servers;
  DEVIDU_REQUIRE_TEST_SERVERS(servers);
  test::ScopedEnv trust("SSL_CERT_FILE", servers.CaFile);
  test::LoopbackServer redirecting(
      {test::Reply("HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:9/moved.ini\r\n\r\n")});
  const std::string missing = home.Path("nowhere/update.ini");
  const auto https = [](int port, const char* host) {
    return "https://" + std::string(host) + ":" + std::to_string(port) + "/update.ini";
  };

  const struct {
    const char* label;
    std::vector<std::string> args;
    std::vector<std::string> causes;  // lines stderr holds, in this order
    std::string message;              // the message line that follows them
  } cases[] = {
      {"refused port",
       {"scan", "--url", "http://127.0.0.1:9/update.ini"},
       {"devidu: GET http://127.0.0.1:9/update.ini",
        "devidu: connect 127.0.0.1:9: Connection refused"},
       "message 30128: "},
      {"untrusted certificate",
       {"scan", "--url", https(servers.UntrustedPort, "127.0.0.1")},
       {"devidu: TLS 127.0.0.1: certificate: self-signed certificate"},
       "message 30128: "},
      {"wrong host name",
       {"scan", "--url", https(servers.WrongHostPort, "localhost")},
       {"devidu: TLS localhost: certificate: hostname mismatch"},
       "message 30128: "},
      {"not found",
       {"scan", "--url", servers.HttpUrl("no-such-catalogue.ini")},
       {"devidu: answer: HTTP/1.1 404 Not Found"},
       "message 30177: "},
      {"redirect",
       {"update", "--url", redirecting.Url("/update.ini")},
       {"devidu: answer: HTTP/1.0 302 Found", "devidu: redirect to http://127.0.0.1:9/moved.ini",
        "devidu: GET http://127.0.0.1:9/moved.ini",
        "devidu: connect 127.0.0.1:9: Connection refused"},
       "message 30128: "},
      {"unknown host",
       {"check", "--url", "http://update.nowhere.invalid/update.ini"},
       {"devidu: resolve update.nowhere.invalid: "},
       ""},
      {"file not found",
       {"scan", "--file", missing},
       {"devidu: open " + missing + ": No such file or directory"},
       "message 30165: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> args = c.args;
    args.push_back("-v");
    const auto result = Run(args);
    EXPECT_EQ(result.ExitCode, 3);
    std::size_t at = 0;
    for (const std::string& cause : c.causes) {
      at = result.Errors.find(cause, at);
      ASSERT_NE(at, std::string::npos) << cause << "\n" << result.Errors;
      // Each line also went to the log, without the program's prefix.
      EXPECT_TRUE(Contains(Log(), ": " + cause.substr(8))) << Log();
    }
    EXPECT_TRUE(Contains(result.Errors.substr(at), c.message)) << result.Errors;
    EXPECT_FALSE(Contains(result.Output, "devidu: ")) << result.Output;
  }
}

TEST_F(DiagnosticsTest, WithoutVerboseOnlyTheLogHearsOfTheCause) {
  const auto result = Run({"scan", "--url", "http://127.0.0.1:9/update.ini"});
  EXPECT_EQ(result.ExitCode, 3);
  EXPECT_FALSE(Contains(result.Errors, "Connection refused")) << result.Errors;
  // "2026-12-13T04:31:10Z devidu[123] scan: connect 127.0.0.1:9: Connection refused"
  std::istringstream log(Log());
  std::string line;
  int causes = 0;
  while (std::getline(log, line)) {
    if (!Contains(line, "connect 127.0.0.1:9: Connection refused")) continue;
    ++causes;
    EXPECT_EQ(line.size() > 21 ? line[4] : 0, '-') << line;
    EXPECT_EQ(line.size() > 21 ? line.substr(19, 2) : "", "Z ") << line;
    EXPECT_TRUE(Contains(line, "] scan: ")) << line;
  }
  EXPECT_EQ(causes, 1) << Log();
}

TEST_F(DiagnosticsTest, TheLogKeepsOneOldFileBelowOneMebibyte) {
  const std::string log = home.StateHome() + "/Kestrelle/devidu.log";
  home.WriteFile("state/Kestrelle/devidu.log", std::string(1024 * 1024 - 10, 'x') + "\n");
  home.WriteFile("state/Kestrelle/devidu.log.1", "the oldest lines\n");
  EXPECT_EQ(Run({"scan", "--url", "http://127.0.0.1:9/update.ini"}).ExitCode, 3);
  // The full log became the old one (the oldest is gone); the new one holds
  // this run's lines only.
  EXPECT_EQ(platform::ReadFileBytes(log + ".1").value_or("").size(), 1024u * 1024u - 9u);
  const std::string fresh = platform::ReadFileBytes(log).value_or("");
  EXPECT_TRUE(Contains(fresh, "Connection refused")) << fresh;
  EXPECT_LT(fresh.size(), 4096u);
}

}  // namespace
}  // namespace devidu
