// devidu check records what it found in the settings store, and
// `devidu check --last` says it: after a check that found newer data, one
// that found nothing, and checks that failed in each way a check fails.
#include <gtest/gtest.h>

#include <functional>

#include "devidu/catalogue/Freshness.h"
#include "devidu/host/CRegistry.h"
#include "tests/support/CheckCatalogues.h"
#include "tests/support/DeviduCommandTest.h"
#include "tests/support/LoopbackServer.h"

namespace devidu {
namespace {

using test::AnswerWith;
using test::CheckCatalogue;
using test::ConnectionScript;
using test::LoopbackServer;

class CheckRecordTest : public test::DeviduCommandTest {
 protected:
  std::string Stored(const char* name) { return CRegistry::ReadText("LastCheck", name); }
};

TEST_F(CheckRecordTest, LastSaysNothingBeforeTheFirstCheck) {
  const test::RunResult last = Run({"check", "--last"});
  EXPECT_EQ(last.ExitCode, 1);
  EXPECT_EQ(last.Output, "");
  EXPECT_TRUE(Contains(last.Errors, "no check has been recorded yet")) << last.Errors;
}

TEST_F(CheckRecordTest, EachCheckReplacesTheRecordAndLastPrintsIt) {
  // Three entries, one of them installed with its date: two are newer.
  ASSERT_TRUE(WriteInstalledDate("NOVA2", test::CheckEntryFile(2), "20261201"));
  const std::string three = CheckCatalogue(3);
  const std::string body404 = "<html>not here</html>";
  LoopbackServer server({AnswerWith(three), AnswerWith(three), AnswerWith(body404, "404 Not Found"),
                         AnswerWith("<html>a portal page</html>")});
  struct Case {
    const char* what;
    std::function<void()> before;
    int exitCode;
    const char* result;
    const char* newerItems;
    const char* lastLine;  // what `check --last` prints after the time (its start)
  } cases[] = {
      {"newer data", [] {}, 0, "newer", "2", ": newer data: 2 items\n"},
      {"nothing newer",
       [] {
         EXPECT_TRUE(WriteInstalledDate("NOVA1", test::CheckEntryFile(1), "20261201"));
         EXPECT_TRUE(WriteInstalledDate("NOVA3", test::CheckEntryFile(3), "20261201"));
       },
       1, "nothing-newer", "0", ": nothing newer\n"},
      {"failed with a message", [] {}, 3, "failed", "0",
       ": check failed: message 30177: データのダウンロードに失敗しました。\n"},
      // The cause names the file the answer went to and how it begins.
      {"failed: no catalogue", [] {}, 3, "failed", "0",
       ": check failed: not a catalogue: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    const test::RunResult check = Run({"check", "--url", server.Url("/update.ini")});
    EXPECT_EQ(check.ExitCode, c.exitCode) << check.Errors;
    EXPECT_EQ(Stored("Result"), c.result);
    EXPECT_EQ(Stored("NewerItems"), c.newerItems);
    EXPECT_EQ(Stored("Reason").empty(), std::string(c.result) != "failed");
    EXPECT_TRUE(Stored("Time").ends_with("Z")) << Stored("Time");
    const test::RunResult last = Run({"check", "--last"});
    EXPECT_EQ(last.ExitCode, 0);
    EXPECT_NE(last.Output.find(c.lastLine), std::string::npos) << last.Output;
    EXPECT_EQ(last.Output.find('\n'), last.Output.size() - 1) << "one line: " << last.Output;
  }
}

TEST_F(CheckRecordTest, ASilentConnectFailureIsRecordedWithItsCause) {
  // The check shows nothing when the server cannot be reached; the record
  // keeps what the system said.
  const test::RunResult check = Run({"check"});
  EXPECT_EQ(check.ExitCode, 3);
  EXPECT_EQ(Stored("Result"), "failed");
  EXPECT_TRUE(Contains(Stored("Reason"), "connect 127.0.0.1:9: Connection refused"))
      << Stored("Reason");
  const test::RunResult last = Run({"check", "--last"});
  EXPECT_TRUE(Contains(last.Output, "check failed: connect 127.0.0.1:9: Connection refused"))
      << last.Output;
}

TEST_F(CheckRecordTest, LastShowsTheTimeInTheLocalZone) {
  CRegistry::Write("LastCheck", "Result", "nothing-newer");
  CRegistry::Write("LastCheck", "Time", "2026-12-13T07:30:00Z");
  ::setenv("TZ", "JST-9", 1);  // POSIX form: no time zone database needed
  const test::RunResult last = Run({"check", "--last"});
  ::unsetenv("TZ");
  EXPECT_EQ(last.Output, "2026-12-13 16:30:00 JST: nothing newer\n");
}

TEST_F(CheckRecordTest, LastTakesNoOtherOptionAndNotifyExcludesPrompt) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"check", "--last", "--url", "http://127.0.0.1:9/u.ini"},
        {"check", "--last", "--notify"},
        {"check", "--notify", "--prompt"}}) {
    const test::RunResult result = Run(args);
    EXPECT_EQ(result.ExitCode, 2) << args.back();
  }
  EXPECT_TRUE(Stored("Time").empty()) << "a usage error ran a check";
}

}  // namespace
}  // namespace devidu
