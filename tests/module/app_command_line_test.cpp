// The `devidu` command line through the real binary: help, version, usage
// errors, option forms, the exit codes and what goes to which stream.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <sstream>

#include "devidu/host/CRegistry.h"
#include "devidu/platform/Files.h"
#include "devidu/res/ModuleResources.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DeviduCommandTest.h"
#include "tests/support/SandboxHome.h"
#include "tests/support/TestServers.h"
#include "devidu/ui/Resources.h"

namespace devidu {
namespace {

const std::string kSample = std::string(DEVIDU_SOURCE_DIR) + "/samples/catalogue/update.ini";

// Lines of stdout that are neither a row nor a status line.
std::vector<std::string> StrayLines(const std::string& out) {
  static const std::regex kResult(R"(^(\[x\]|\[ \]|\[-\]) .*|^status: .+)");
  std::vector<std::string> stray;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!std::regex_match(line, kResult)) stray.push_back(line);
  return stray;
}

class CommandLineTest : public test::DeviduCommandTest {};

// Every command answers --help and `help COMMAND` on stdout, and rejects an
// unknown option by name, pointing at its own help on stderr.
TEST_F(CommandLineTest, EveryCommandHasHelpAndRejectsUnknownOptions) {
  const std::vector<std::vector<std::string>> commands = {
      {"scan"},          {"update"},    {"gui"},      {"spacecraft-list"}, {"check"},
      {"updater-check"}, {"catalogue"}, {"catalogue", "seal"}, {"keys"}, {"settings"},
      {"settings", "get"}, {"settings", "set"}, {"help"}};
  for (const auto& command : commands) {
    std::string name = "devidu";
    for (const std::string& word : command) name += " " + word;
    SCOPED_TRACE(name);

    std::vector<std::string> args = command;
    args.push_back("--help");
    const auto help = Run(args);
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(Contains(help.Output, "Usage: " + name + " ")) << help.Output;
    EXPECT_EQ(help.Errors, "");

    if (command.size() == 1) {
      const auto viaHelp = Run({"help", command[0]});
      EXPECT_EQ(viaHelp.ExitCode, 0);
      EXPECT_EQ(viaHelp.Output, help.Output);
    }

    args.back() = "--bogus";
    const auto wrong = Run(args);
    EXPECT_EQ(wrong.ExitCode, 2);
    EXPECT_EQ(wrong.Output, "");
    EXPECT_TRUE(Contains(wrong.Errors, "--bogus")) << wrong.Errors;
    EXPECT_TRUE(wrong.Errors.ends_with("\nTry '" + name + " --help'.\n")) << wrong.Errors;
  }
}

// A usage error is two lines on stderr: "devidu: PROBLEM" naming the
// argument, and where the help of the command concerned is. An address
// that cannot be a server's is one too, and its password is not repeated.
TEST_F(CommandLineTest, UsageErrorsNameTheArgument) {
  const struct {
    std::vector<std::string> args;
    std::string named;    // what the error message must name
    std::string command;  // the command whose help it points at
  } cases[] = {
      {{}, "a command is required", "devidu"},
      {{"frobnicate"}, "frobnicate", "devidu"},
      {{"help", "frobnicate"}, "frobnicate", "devidu help"},
      {{"scan", "--file"}, "--file", "devidu scan"},
      {{"update", "--url"}, "--url", "devidu update"},
      {{"update", "--engine-log"}, "--engine-log", "devidu update"},
      {{"gui", "--file"}, "--file", "devidu gui"},
      {{"check", "--url"}, "--url", "devidu check"},
      {{"updater-check", "--url"}, "--url", "devidu updater-check"},
      {{"scan", "--file", "a.ini", "--url", "http://127.0.0.1:9/"}, "--url", "devidu scan"},
      {{"catalogue"}, "PATH", "devidu catalogue"},
      {{"catalogue", "a.ini", "b.ini"}, "b.ini", "devidu catalogue"},
      {{"catalogue", "seal"}, "CATALOGUE", "devidu catalogue seal"},
      {{"catalogue", "seal", "a.ini", "b.ini"}, "b.ini", "devidu catalogue seal"},
      {{"keys", "extra"}, "extra", "devidu keys"},
      {{"settings", "get", "0", "Cvoelu"}, "NAME", "devidu settings get"},
      {{"settings", "get", "2", "Cvoelu", "x"}, "ROOT", "devidu settings get"},
      {{"settings", "--bogus"}, "--bogus", "devidu settings"},
      {{"spacecraft-list", "extra"}, "extra", "devidu spacecraft-list"},
      // Addresses that are not a server's.
      {{"scan", "--url", "ftp://x"}, "--url: not an http:// or https:// address: ftp://x",
       "devidu scan"},
      {{"update", "--url=not a url"}, "--url: an address holds no blanks", "devidu update"},
      {{"gui", "--url", "http://127.0.0.1:9/a b.ini"}, "no blanks", "devidu gui"},
      {{"scan", "--url", "update.ini"}, "not an http:// or https:// address", "devidu scan"},
      {{"check", "--url", "http://"}, "names no host", "devidu check"},
      {{"check", "--url", "https://me:secret@127.0.0.1:9/u.ini"},
       "--url: an address with a user name or password is not accepted: https://***@127.0.0.1:9/u.ini",
       "devidu check"},
      {{"updater-check", "--url", "http://u@127.0.0.1:9/"}, "user name or password",
       "devidu updater-check"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const auto result = Run(c.args);
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_EQ(result.Output, "");
    const std::size_t lineEnd = result.Errors.find('\n');
    ASSERT_NE(lineEnd, std::string::npos) << result.Errors;
    const std::string first = result.Errors.substr(0, lineEnd);
    EXPECT_TRUE(first.starts_with("devidu: ")) << first;
    EXPECT_TRUE(Contains(first, c.named)) << first;
    EXPECT_EQ(result.Errors.substr(lineEnd + 1), "Try '" + c.command + " --help'.\n");
    EXPECT_FALSE(Contains(result.Errors, "secret")) << result.Errors;
  }
  // Addresses that are fine in any case of the scheme reach the server
  // (none there: failed, not a usage error).
  for (const char* url : {"HTTP://127.0.0.1:9/u.ini", "https://[::1]:9/u.ini?x=1"}) {
    SCOPED_TRACE(url);
    EXPECT_EQ(Run({"scan", "--url", url}).ExitCode, 3);
  }
}

// `devidu catalogue` on a file that is not there says so (30165, the
// scan's own message), not that it is no catalogue; a file that is there
// but no catalogue gets 30166.
TEST_F(CommandLineTest, CatalogueOfAMissingFile) {
  const std::string missing = home.Path("nowhere/update.ini");
  const auto result = Run({"catalogue", missing});
  EXPECT_EQ(result.ExitCode, 3);
  EXPECT_EQ(result.Output, "");
  EXPECT_EQ(result.Errors, "devidu: [30165] " + ui::LoadString(30165) + "\ndevidu: open " + missing +
                               ": No such file or directory (more with -v; log: " +
                               home.StateHome() + "/Kestrelle/devidu.log)\n");
  const auto notCatalogue = Run({"catalogue", home.WriteFile("bad.ini", "[x]\ny=1\n")});
  EXPECT_EQ(notCatalogue.ExitCode, 3);
  EXPECT_EQ(notCatalogue.Errors, "devidu: [30166] " + ui::LoadString(30166) + "\n");
}

TEST_F(CommandLineTest, VersionAndOptionForms) {
  const auto version = Run({"--version"});
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_EQ(version.Output, "devidu 12.0\n");
  EXPECT_EQ(version.Errors, "");

  // "--opt=value" is the same as "--opt value".
  const auto spaced = Run({"scan", "--file", kSample});
  const auto joined = Run({"scan", "--file=" + kSample});
  EXPECT_EQ(joined.ExitCode, 0);
  EXPECT_EQ(joined.Output, spaced.Output);
  EXPECT_TRUE(Contains(joined.Output, "status: " + ui::LoadString(30169))) << joined.Output;

  // The value reaches the command: the server is asked and is not there
  // (failed, not a usage error).
  for (const char* command : {"check", "updater-check"}) {
    SCOPED_TRACE(command);
    const auto result = Run({command, "--url=http://127.0.0.1:9/x", "-v"});
    EXPECT_EQ(result.ExitCode, 3) << result.Errors;
  }

  // "--" ends the options: a file whose name starts with a dash.
  home.WriteFile("cat/-dash.ini", *platform::ReadFileBytes(kSample));
  const auto plain = Run({"catalogue", kSample});
  ASSERT_EQ(::chdir(home.Path("cat").c_str()), 0);
  const auto dashed = Run({"catalogue", "--", "-dash.ini"});
  ASSERT_EQ(::chdir("/"), 0);
  EXPECT_EQ(dashed.ExitCode, 0) << dashed.Errors;
  EXPECT_EQ(dashed.Output, plain.Output);
}

// The exit codes, each from a real situation, with only rows and results
// on stdout and the messages on stderr.
TEST_F(CommandLineTest, ExitCodesAndStreams) {
  const std::string notCatalogue = home.WriteFile("bad.ini", "not a catalogue");
  // Everything in the sample installed with its date: nothing is newer.
  const std::string older = home.WriteFile(
      "old/update.ini",
      "[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\nSECTION1=Nova\n[Nova]\nNAME=新星データ\n"
      "FILE=DERAVE7:star\\nova.dat\nDATA=nova.dat\nSIZE=5\nDATE=2026/12/03\n");
  home.WriteFile("old/nova.dat", "nova\n");
  UnderRoot0([] { return CRegistry::Write("Cvoelu", "DERAVE7:star\\nova.dat", "20261203"); });

  const struct {
    const char* label;
    std::vector<std::string> args;
    int exitCode;
    std::string error;  // a line stderr must hold
  } cases[] = {
      {"newer data", {"scan", "--file", kSample}, 0, ""},
      {"nothing newer", {"scan", "--file", older}, 1, ""},
      {"nothing to update", {"update", "--file", older, "--yes"}, 1, ""},
      {"not a catalogue",
       {"scan", "--file", notCatalogue},
       3,
       "devidu: [30166] " + ui::LoadString(30166)},
      {"server down",
       {"update", "--url", test::kUnreachableCatalogueUrl},
       3,
       "devidu: [30128] " + ui::LoadString(30128)},
      {"check failed", {"check"}, 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto result = Run(c.args);
    EXPECT_EQ(result.ExitCode, c.exitCode) << result.Output << result.Errors;
    EXPECT_EQ(StrayLines(c.args[0] == "check" ? std::string() : result.Output),
              std::vector<std::string>{});
    if (!c.error.empty()) {
      EXPECT_TRUE(Contains(result.Errors, c.error + "\n")) << result.Errors;
    }
    EXPECT_FALSE(Contains(result.Output, "devidu: ")) << result.Output;
  }
  EXPECT_EQ(Run({"check"}).Output, "check failed (-1)\n");

  // Another process holds the update lock: busy.
  test::LockHolder holder("UPDATE_DERAVE7DATA");
  ASSERT_TRUE(holder.Holding());
  const auto busy = Run({"update", "--file", kSample, "--yes"});
  EXPECT_EQ(busy.ExitCode, 4);
  EXPECT_EQ(StrayLines(busy.Output), std::vector<std::string>{});
  EXPECT_TRUE(Contains(busy.Output, "status: " + ui::LoadString(30182) + "\n")) << busy.Output;
  EXPECT_TRUE(Contains(busy.Errors, "devidu: [0] 他のアプリケーションがデータ更新を実行中です。\n"))
      << busy.Errors;
}

// --file and --url choose the source of one run: the stored source and URL
// stay the user's.
TEST_F(CommandLineTest, OneRunSourceLeavesTheSettingsAlone) {
  const std::string ownFile = "/home/someone/own.ini";
  CRegistry::Write("Cvoelu", "UpdateViaNet", "1");
  CRegistry::Write("Cvoelu", "UpdateFile", ownFile);

  EXPECT_EQ(Run({"scan", "--file", kSample}).ExitCode, 0);
  EXPECT_EQ(CRegistry::ReadText("Cvoelu", "UpdateViaNet"), "1");
  EXPECT_EQ(CRegistry::ReadText("Cvoelu", "UpdateFile"), ownFile);

  CRegistry::Write("Cvoelu", "UpdateViaNet", "0");
  EXPECT_EQ(Run({"update", "--url", "http://127.0.0.1:9/other.ini", "--yes"}).ExitCode, 3);
  EXPECT_EQ(CRegistry::ReadText("Cvoelu", "UpdateViaNet"), "0");
  EXPECT_EQ(CRegistry::ReadText("Cvoelu", "UpdateFile"), ownFile);
  EXPECT_EQ(CRegistry::ReadText("Network", "CatalogueUrl"), test::kUnreachableCatalogueUrl);
}

}  // namespace
}  // namespace devidu
