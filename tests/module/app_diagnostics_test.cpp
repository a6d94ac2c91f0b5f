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
       "devidu: [30128] "},
      {"untrusted certificate",
       {"scan", "--url", https(servers.UntrustedPort, "127.0.0.1")},
       {"devidu: TLS 127.0.0.1: certificate: self-signed certificate"},
       "devidu: [30128] "},
      {"wrong host name",
       {"scan", "--url", https(servers.WrongHostPort, "localhost")},
       {"devidu: TLS localhost: certificate: hostname mismatch"},
       "devidu: [30128] "},
      {"not found",
       {"scan", "--url", servers.HttpUrl("no-such-catalogue.ini")},
       {"devidu: answer: HTTP/1.1 404 Not Found"},
       "devidu: [30177] "},
      {"redirect",
       {"update", "--url", redirecting.Url("/update.ini")},
       {"devidu: answer: HTTP/1.0 302 Found", "devidu: redirect to http://127.0.0.1:9/moved.ini",
        "devidu: GET http://127.0.0.1:9/moved.ini",
        "devidu: connect 127.0.0.1:9: Connection refused"},
       "devidu: [30128] "},
      {"unknown host",
       {"check", "--url", "http://update.nowhere.invalid/update.ini"},
       {"devidu: resolve update.nowhere.invalid: "},
       ""},
      {"file not found",
       {"scan", "--file", missing},
       {"devidu: open " + missing + ": No such file or directory"},
       "devidu: [30165] "},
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

// Without -v a failed run ends with one line: the first cause (not the
// trace of what was asked, nor an answer that led on) and where more is
// told. A run that did not fail, or one with -v, has no such line.
TEST_F(DiagnosticsTest, WithoutVerboseOneLineGivesTheFirstCause) {
  test::TestServers servers;
  DEVIDU_REQUIRE_TEST_SERVERS(servers);
  test::LoopbackServer redirecting(
      {test::Reply("HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:9/moved.ini\r\n\r\n")});
  const std::string missing = home.Path("nowhere/update.ini");
  const std::string more = " (more with -v; log: " + home.StateHome() + "/Kestrelle/devidu.log)";
  const std::string sample = std::string(DEVIDU_SOURCE_DIR) + "/samples/catalogue/update.ini";

  const struct {
    const char* label;
    std::vector<std::string> args;
    int exitCode;
    std::string cause;  // the last line of stderr starts so; empty: no cause line
  } cases[] = {
      {"refused port",
       {"scan", "--url", "http://127.0.0.1:9/update.ini"},
       3,
       "devidu: connect 127.0.0.1:9: Connection refused"},
      {"not found",
       {"update", "--url", servers.HttpUrl("no-such-catalogue.ini")},
       3,
       "devidu: answer: HTTP/1.1 404 Not Found"},
      {"redirect to a refused port",
       {"scan", "--url", redirecting.Url("/update.ini")},
       3,
       "devidu: connect 127.0.0.1:9: Connection refused"},
      {"unknown host", {"check", "--url", "http://update.nowhere.invalid/u.ini"}, 3,
       "devidu: resolve update.nowhere.invalid: "},
      {"file not found",
       {"scan", "--file", missing},
       3,
       "devidu: open " + missing + ": No such file or directory"},
      {"catalogue not found", {"catalogue", missing}, 3,
       "devidu: open " + missing + ": No such file or directory"},
      {"no failure", {"scan", "--file", sample}, 0, ""},
      {"verbose", {"scan", "-v", "--url", "http://127.0.0.1:9/update.ini"}, 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto result = Run(c.args);
    EXPECT_EQ(result.ExitCode, c.exitCode) << result.Errors;
    if (c.cause.empty()) {
      EXPECT_FALSE(Contains(result.Errors, "(more with -v")) << result.Errors;
      continue;
    }
    // One line, the last, and only one.
    ASSERT_TRUE(result.Errors.ends_with(more + "\n")) << result.Errors;
    const std::size_t start = result.Errors.rfind('\n', result.Errors.size() - 2) + 1;
    const std::string last = result.Errors.substr(start);
    EXPECT_TRUE(last.starts_with(c.cause)) << last;
    EXPECT_EQ(Contains(result.Errors.substr(0, start), "(more with -v"), false) << result.Errors;
  }

  // The log has the cause with its time, process and command:
  // "2026-12-13T04:31:10Z devidu[123] scan: connect 127.0.0.1:9: Connection refused"
  std::istringstream log(Log());
  std::string line;
  int causes = 0;
  while (std::getline(log, line)) {
    if (!Contains(line, "] scan: connect 127.0.0.1:9: Connection refused")) continue;
    ++causes;
    EXPECT_EQ(line.size() > 21 ? line[4] : 0, '-') << line;
    EXPECT_EQ(line.size() > 21 ? line.substr(19, 2) : "", "Z ") << line;
  }
  EXPECT_EQ(causes, 3) << Log();  // the refused port, the redirect, the verbose run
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
