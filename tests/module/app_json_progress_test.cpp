// `devidu scan --json`, `devidu update --json` read back with the same JSON
// library, and the progress line of `devidu update` on a terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "devidu/catalogue/TargetFileName.h"
#include "devidu/host/CRegistry.h"
#include "devidu/platform/Files.h"
#include "devidu/res/ModuleResources.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DeviduCommandTest.h"
#include "tests/support/SandboxHome.h"
#include "tests/support/TestServers.h"

namespace devidu {
namespace {

using nlohmann::json;

const std::string kSample = std::string(DEVIDU_SOURCE_DIR) + "/samples/catalogue/update.ini";

class JsonAndProgressTest : public test::DeviduCommandTest {};

TEST_F(JsonAndProgressTest, ScanJsonDescribesEveryEntry) {
  // The catalogue is read from a file, so no server is needed, and the document describes the
  // catalogue as read, before anything is installed.
  const auto result = Run({"scan", "--json", "--file", kSample});
  EXPECT_EQ(result.ExitCode, 0);
  // By default json::parse throws if anything but whitespace follows the document, so a passing
  // parse shows that stdout carries only the JSON and every other line went to stderr.
  const json document = json::parse(result.Output);  // one document, nothing else
  EXPECT_EQ(document["command"], "scan");
  EXPECT_EQ(document["source"]["kind"], "file");
  EXPECT_EQ(document["source"]["location"], kSample);
  EXPECT_TRUE(Contains(document["comment"].get<std::string>(), "2026年12月のデータ更新です。\n"));
  ASSERT_EQ(document["entries"].size(), 10u);
  const json& comet = document["entries"][0];
  EXPECT_EQ(comet["section"], "COMET");
  EXPECT_EQ(comet["name"], "彗星軌道要素");
  EXPECT_EQ(comet["file"], "DERAVE7:solar\\cvocmt.eld");
  // The expected target is computed with the same function from the same FILE value, so this
  // checks that the JSON reports it rather than pinning a particular path.
  EXPECT_EQ(comet["target"], MakeTargetFileName("DERAVE7:solar\\cvocmt.eld"));
  EXPECT_EQ(comet["size"], 554);
  EXPECT_EQ(comet["date"], "2026/12/01");
  EXPECT_TRUE(comet["installedDate"].is_null());
  EXPECT_EQ(comet["newer"], true);
  EXPECT_EQ(comet["selectable"], true);
  EXPECT_EQ(comet["checked"], true);
  // A scan installs nothing, so its entries carry no outcome key at all.
  EXPECT_FALSE(comet.contains("outcome"));
  EXPECT_EQ(document["entries"][7]["name"], "新星データ");
  // Finding newer data is a normal result of a scan, so it exits 0.
  EXPECT_EQ(document["result"], "newer-found");
  EXPECT_EQ(document["exitCode"], 0);
}

// A file-mode update where one item's data file is missing: that item
// fails with its message, the others are installed or imported.
TEST_F(JsonAndProgressTest, UpdateJsonGivesEachEntrysOutcome) {
  home.WriteFile("cat/nova.dat", "nova\n");
  home.WriteFile("cat/comets.txt", "C C/2026 X1     2026 12 02.0000   1.000000  new\n");
  // An existing, empty target file for the COMET entry; that entry is expected to come out as
  // imported, not installed.
  home.WriteFile("data/Kestrelle/CorCvo/7.0/solar/cvocmt.eld", "");
  // Four sections in this order: Nova, whose data file exists with the declared 5 bytes; Redspot,
  // whose DATA names a file that was never written; COMET; and Old, with an old DATE.
  const std::string catalogue = home.WriteFile(
      "cat/update.ini",
      "[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\nCOMMENT=テスト\nSECTION1=Nova\nSECTION2=Redspot\n"
      "SECTION3=COMET\nSECTION4=Old\n"
      "[Nova]\nNAME=新星データ\nFILE=DERAVE7:star\\nova.dat\nDATA=nova.dat\nSIZE=5\n"
      "DATE=2026/12/03\n"
      "[Redspot]\nNAME=大赤斑\nFILE=DERAVE7:solar\\redspot.dat\nDATA=missing.dat\nSIZE=9\n"
      "DATE=2026/12/04\n"
      "[COMET]\nNAME=彗星\nFILE=DERAVE7:solar\\cvocmt.eld\nDATA=comets.txt\nSIZE=50\n"
      "DATE=2026/12/05\n"
      "[Old]\nNAME=古いデータ\nFILE=DERAVE7:star\\old.dat\nDATA=old.dat\nSIZE=3\n"
      "DATE=2020/01/01\n");
  // The recorded installed date equals Old's DATE, so Old is not newer: it stays unchecked and
  // ends as not-chosen with that date shown.
  UnderRoot0([] { return CRegistry::Write("Cvoelu", "DERAVE7:star\\old.dat", "20200101"); });

  const auto result = Run({"update", "--json", "--yes", "--file", catalogue});
  // One failed item makes the whole run exit 3, yet the other items are still processed, as the
  // outcomes below show.
  EXPECT_EQ(result.ExitCode, 3) << result.Errors;
  const json document = json::parse(result.Output);
  EXPECT_EQ(document["command"], "update");
  EXPECT_EQ(document["comment"], "テスト");
  EXPECT_EQ(document["result"], "items-failed");
  EXPECT_EQ(document["exitCode"], 3);
  const json& entries = document["entries"];
  // Entries follow the SECTIONn order of the GLOBAL section, not the order of the section blocks
  // in the file.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0]["name"], "新星データ");
  EXPECT_EQ(entries[0]["outcome"], "installed");
  EXPECT_EQ(entries[1]["outcome"], "failed");
  EXPECT_EQ(entries[1]["message"]["id"], 30176);
  EXPECT_FALSE(entries[1]["message"]["text"].get<std::string>().empty());
  EXPECT_EQ(entries[2]["outcome"], "imported");
  EXPECT_EQ(entries[3]["outcome"], "not-chosen");
  EXPECT_EQ(entries[3]["installedDate"], "20200101");
  EXPECT_EQ(entries[3]["checked"], false);
  // The JSON does not replace the message on stderr; the same id appears there in brackets.
  EXPECT_TRUE(Contains(result.Errors, "devidu: [30176] ")) << result.Errors;
}

// Under a terminal (script gives the program a pseudo-terminal), stderr
// shows the progress line with the item's name; with stderr going to a file
// nothing of it appears.
TEST_F(JsonAndProgressTest, ProgressLineOnlyOnATerminal) {
  home.InstallSampleData();
  // The order of the redirections matters: 2>&1 first points stderr at the pseudo-terminal, and
  // only then does stdout go to /dev/null, so the typescript records stderr alone.
  const std::string command =
      std::string(DEVIDU_EXE) + " update --yes --file '" + kSample + "' 2>&1 >/dev/null";
  const std::string typescript = home.Path("typescript");
  // script -c runs the command under a pseudo-terminal; -e passes on the command's exit code, and
  // -q keeps script's own lines out of the typescript.
  const auto terminal = test::RunToEnd({"/usr/bin/script", "-q", "-e", "-c", command, typescript},
                                       home.Path("script.out"));
  EXPECT_EQ(terminal.ExitCode, 0);
  const std::string seen = platform::ReadFileBytes(typescript).value_or("");
  // Each drawing starts with a carriage return so that it overwrites the line in place; the
  // erase-to-end-of-line sequence clears what a longer earlier drawing left behind.
  EXPECT_TRUE(Contains(seen, "\rインストール中  新星データ  ")) << seen;
  EXPECT_TRUE(Contains(seen, "取り込み中  彗星軌道要素")) << seen;
  EXPECT_TRUE(Contains(seen, "\x1b[K")) << seen;

  // The same run again from scratch, stderr to a file.
  const auto fresh = [&] {
    // Removing the data folder and the registry file makes every item newer again; without this
    // the second run would find everything installed and draw no progress at all.
    test::RemoveTree(home.DataHome());
    test::RemoveTree(CRegistry::RootFile(0));
    home.InstallSampleData();
    return Run({"update", "--yes", "--file", kSample});
  }();
  EXPECT_EQ(fresh.ExitCode, 0) << fresh.Errors;
  EXPECT_FALSE(Contains(fresh.Errors, "インストール中")) << fresh.Errors;
  // No carriage return at all means not even a cleared progress line was written to the file.
  EXPECT_FALSE(Contains(fresh.Errors, "\r")) << fresh.Errors;

  // --progress forces it where stderr is a file.
  test::RemoveTree(home.DataHome());
  // The same reset as above, so the forced run has items to install.
  test::RemoveTree(CRegistry::RootFile(0));
  home.InstallSampleData();
  const auto forced = Run({"update", "--yes", "--progress", "--file", kSample});
  EXPECT_TRUE(Contains(forced.Errors, "インストール中  新星データ")) << forced.Errors;
}

// A network run shows the download step with each item's name.
TEST_F(JsonAndProgressTest, ProgressLineShowsTheDownloads) {
  test::TestServers servers;
  DEVIDU_REQUIRE_TEST_SERVERS(servers);
  home.InstallSampleData();
  // Naming the folder after the sandbox gives each run its own folder under the shared docroot.
  const std::string folder = "progress-" + platform::FileName(home.Root());
  const std::string served = servers.Docroot + "/" + folder;
  std::filesystem::copy(std::string(DEVIDU_SOURCE_DIR) + "/samples/catalogue", served,
                        std::filesystem::copy_options::recursive);
  // The destructor removes the copied folder even if an assertion below ends the test early.
  struct Cleanup {
    std::string path;
    ~Cleanup() { test::RemoveTree(path); }
  } cleanup{served};

  const std::string command = std::string(DEVIDU_EXE) + " update --yes --url '" +
                              servers.HttpUrl(folder + "/update.ini") + "' 2>&1 >/dev/null";
  const std::string typescript = home.Path("typescript");
  const auto terminal = test::RunToEnd({"/usr/bin/script", "-q", "-e", "-c", command, typescript},
                                       home.Path("script.out"));
  EXPECT_EQ(terminal.ExitCode, 0);
  const std::string seen = platform::ReadFileBytes(typescript).value_or("");
  EXPECT_TRUE(Contains(seen, "\rダウンロード中  新星データ  ")) << seen;
  // 4850 / 1024 = 4.74, shown with one decimal as 4.7 KB after the slash.
  EXPECT_TRUE(Contains(seen, "/4.7 KB  ")) << seen;  // the batch's total, 4850 bytes
}

}  // namespace
}  // namespace devidu
