// The `devidu` command line: what each subcommand prints and its exit code.
#include <gtest/gtest.h>

#include <filesystem>

#include "devidu/catalogue/TargetFileName.h"
#include "devidu/host/CRegistry.h"
#include "devidu/platform/Files.h"
#include "devidu/res/ModuleResources.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SandboxHome.h"
#include "tests/support/TestServers.h"
#include "devidu/ui/Resources.h"

namespace devidu {
namespace {

const std::string kSample = std::string(DEVIDU_SOURCE_DIR) + "/samples/catalogue/update.ini";

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override { res::InstallResources(); }
  test::RunResult Run(std::vector<std::string> args) {
    return test::RunDevidu(std::move(args), home.Path("output.txt"));
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
    return n;
  }
  test::SandboxHome home;
};

TEST_F(CliTest, CatalogueListsEntriesOrRejectsTheFile) {
  auto listed = Run({"catalogue", kSample});
  EXPECT_EQ(listed.ExitCode, 0);
  EXPECT_EQ(Count(listed.Output, "\n"), 10);
  const std::string first = listed.Output.substr(0, listed.Output.find('\n'));
  EXPECT_EQ(first, "COMET\t彗星軌道要素\tDERAVE7:solar\\cvocmt.eld\t" +
                       MakeTargetFileName("DERAVE7:solar\\cvocmt.eld") + "\t20261201\t0\t1");

  const std::string bad = home.WriteFile("bad.ini", "[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-2.0\n");
  auto rejected = Run({"catalogue", bad});
  EXPECT_EQ(rejected.ExitCode, 3);
  EXPECT_EQ(rejected.Output, "devidu: [30166] " + ui::LoadString(30166) + "\n");
  // A file that is not there is told apart.
  auto missing = Run({"catalogue", home.Root() + "/missing.ini"});
  EXPECT_EQ(missing.ExitCode, 3);
  EXPECT_TRUE(missing.Output.starts_with("devidu: [30165] " + ui::LoadString(30165) + "\n"))
      << missing.Output;
}

TEST_F(CliTest, SettingsReadAndWriteTheStore) {
  EXPECT_EQ(Run({"settings", "set", "0", "Cvoelu", "DERAVE7:star\\nova.dat", "20261203"}).ExitCode,
            0);
  EXPECT_EQ(UnderRoot0([] { return CRegistry::ReadText("Cvoelu", "DERAVE7:star\\nova.dat"); }),
            "20261203");
  auto got = Run({"settings", "get", "0", "cvoelu", "derave7:star\\NOVA.dat"});
  EXPECT_EQ(got.ExitCode, 0);
  EXPECT_EQ(got.Output, "20261203\n");
  EXPECT_EQ(Run({"settings", "get", "1", "Cvoelu", "DERAVE7:star\\nova.dat"}).ExitCode, 1);
  EXPECT_EQ(Run({"settings", "get", "2", "Cvoelu", "x"}).ExitCode, 2);
  EXPECT_EQ(Run({"frobnicate"}).ExitCode, 2);
}

TEST_F(CliTest, ScanPrintsRowsMessagesAndStatus) {
  const std::string bad = home.WriteFile("bad.ini", "not a catalogue");
  test::LoopbackServer server(
      {test::Reply("HTTP/1.0 200 OK\r\n\r\n" + *platform::ReadFileBytes(kSample))});
  const struct {
    const char* label;
    std::vector<std::string> args;
    int exitCode;
    int ticked;
    std::string message;  // a line the output must hold
  } cases[] = {
      {"file", {"scan", "--file", kSample}, 0, 10, "status: " + ui::LoadString(30169)},
      {"url",
       {"scan", "--url", server.Url("/data/update.ini")},
       0,
       10,
       "status: " + ui::LoadString(30169)},
      {"not a catalogue", {"scan", "--file", bad}, 3, 0, "devidu: [30166] " + ui::LoadString(30166)},
      {"server down",
       {"scan", "--url", test::kUnreachableCatalogueUrl},
       3,
       0,
       "devidu: [30128] " + ui::LoadString(30128)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto result = Run(c.args);
    EXPECT_EQ(result.ExitCode, c.exitCode);
    EXPECT_EQ(Count(result.Output, "[x] "), c.ticked);
    EXPECT_NE(result.Output.find(c.message + "\n"), std::string::npos) << result.Output;
  }
  // The source named on the command line was for those runs only.
  EXPECT_EQ(CRegistry::ReadInt("Cvoelu", "UpdateViaNet", -1), -1);
  EXPECT_EQ(CRegistry::ReadText("Cvoelu", "UpdateFile", "<none>"), "<none>");
}

TEST_F(CliTest, QuestionsAreAnsweredNoWithoutATerminalAndYesWithYes) {
  std::string edited(417, ' ');
  edited[414] = '*';
  const std::string installed = MakeTargetFileName("DERAVE7:solar\\cvompl.eld");
  home.WriteFile("data/Kestrelle/CorCvo/7.0/solar/cvompl.eld", edited);
  home.WriteFile("data/Kestrelle/CorCvo/7.0/solar/cvocmt.eld", "C 0001P        x\n");
  home.WriteFile("cat/cvompl.eld", std::string(417, 'M'));
  const std::string catalogue = home.WriteFile(
      "cat/update.ini",
      "[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\nSECTION1=MINORPLANET\n[MINORPLANET]\nNAME=小惑星\n"
      "FILE=DERAVE7:solar\\cvompl.eld\nDATA=cvompl.eld\nSIZE=417\nDATE=2026/12/02\n");
  auto declined = Run({"update", "--file", catalogue});
  EXPECT_EQ(declined.ExitCode, 1);
  EXPECT_EQ(Count(declined.Output, "devidu: [30188] "), 1);
  EXPECT_EQ(*platform::ReadFileBytes(installed), edited);

  auto agreed = Run({"update", "--file", catalogue, "--yes"});
  EXPECT_EQ(agreed.ExitCode, 0) << agreed.Output;
  EXPECT_NE(agreed.Output.find("status: " + ui::LoadString(30180) + "\n"), std::string::npos);
  EXPECT_EQ(*platform::ReadFileBytes(installed), std::string(417, 'M'));
}

TEST_F(CliTest, SpacecraftListAndGuiWithoutDisplay) {
  EXPECT_EQ(Run({"spacecraft-list"}).ExitCode, 1);  // no spacecraft folder yet
  home.WriteFile("data/Kestrelle/CorCvo/7.0/solar/spacecraft/one.trj", "x");
  auto listed = Run({"spacecraft-list"});
  EXPECT_EQ(listed.ExitCode, 0);
  EXPECT_EQ(
      *platform::ReadFileBytes(MakeTargetFileName("DERAVE7:solar\\spacecraft\\spacecraft.txt")),
      std::string("\xFF\xFEo\0n\0e\0.\0t\0r\0j\0\r\0\n\0", 20));

  // A list that cannot be replaced (a folder stands in its place) is a failure.
  const std::string list = MakeTargetFileName("DERAVE7:solar\\spacecraft\\spacecraft.txt");
  std::filesystem::remove(list);
  std::filesystem::create_directory(list);
  auto blocked = Run({"spacecraft-list"});
  EXPECT_EQ(blocked.ExitCode, 3);
  EXPECT_NE(blocked.Output.find("cannot write the spacecraft list"), std::string::npos)
      << blocked.Output;

  test::ScopedEnv noX("DISPLAY", ""), noWayland("WAYLAND_DISPLAY", ""),
      noQpa("QT_QPA_PLATFORM", "");
  auto gui = Run({"gui", "--file", kSample});
  EXPECT_EQ(gui.ExitCode, 3);
  EXPECT_NE(gui.Output.find("no display"), std::string::npos);
}

}  // namespace
}  // namespace devidu
