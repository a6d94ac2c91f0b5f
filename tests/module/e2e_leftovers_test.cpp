// `devidu update` killed outright at the points where a run leaves
// something behind, through the real binary: strace's fault injection
// delivers SIGKILL as the run enters the rename that would put a finished
// copy in place, and a slow server holds a catalogue download open for a
// kill. After each, one update that finds nothing newer must leave no
// hidden copy and no partial download beside the data or the settings,
// nothing of ours in $TMPDIR, and a spacecraft list that matches the
// trajectories on disk.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <thread>

#include "devidu/apply/Leftovers.h"
#include "devidu/host/CRegistry.h"
#include "devidu/host/DataFolders.h"
#include "devidu/net/PartialDownload.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/StaleTemporaries.h"
#include "devidu/platform/Text.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SandboxHome.h"

namespace devidu {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kSamples = std::string(DEVIDU_SOURCE_DIR) + "/samples";
constexpr int kKilled = 128 + SIGKILL;  // strace ends as its tracee did
constexpr int kNothingNewer = 1;

const std::string kStrace = "/usr/bin/strace";
bool HaveStrace() { return platform::FileExists(kStrace); }

// Names below `folder` (links not followed) that a run of ours may leave.
std::vector<std::string> Debris(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (platform::IsHiddenCopyName(name) || net::IsPartialName(name) ||
        net::IsResumeRecordName(name) || name == "UPDATE_DERAVE7DATA.unfinished")
      found.push_back(it->path().string());
  }
  return found;
}

// The spacecraft list as written (UTF-16LE with a byte-order mark, one name
// a line), and the trajectory files beside it, both sorted.
std::vector<std::string> ListedSpacecraft(const std::string& folder) {
  const std::string bytes = platform::ReadFileBytes(folder + "/spacecraft.txt").value_or("");
  std::vector<std::string> names(1);
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {  // ASCII names
    if (bytes[i] == '\n') {
      names.emplace_back();
    } else if (bytes[i] != '\r') {
      names.back() += bytes[i];
    }
  }
  names.erase(std::remove(names.begin(), names.end(), std::string()), names.end());
  std::sort(names.begin(), names.end());
  return names;
}
std::vector<std::string> TrajectoriesOnDisk(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().extension() == ".trj") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class KilledRunLeftovers : public ::testing::Test {
 public:

  std::string Engine() const { return EngineDataFolder(); }
  std::string Spacecraft() const { return Engine() + "/solar/spacecraft"; }

  std::unique_ptr<test::SandboxHome> home;

  void Fresh() {
    home.reset();
    home = std::make_unique<test::SandboxHome>();
    home->InstallSampleData();
  }

  std::vector<std::string> Update() const {
    return {DEVIDU_EXE, "update", "--yes", "--file", kSamples + "/catalogue/update.ini"};
  }

  // Runs an update of the sample catalogue under strace, killed as it
  // enters the first rename onto `path`. A run from the same state renames
  // in the same order: a first, traced run on a copy of the state tells
  // which rename of the run that is.
  test::RunResult KilledAtRename(const std::string& path) {
    const std::string calls = "rename,renameat,renameat2";
    const std::string root = home->Root();
    const std::string saved = root + "-saved";
    fs::remove_all(saved);
    fs::copy(root, saved, fs::copy_options::recursive);
    std::vector<std::string> traced = {kStrace, "-f", "-qq", "-e", "trace=" + calls,
                                       "-o", saved + ".trace"};
    for (const std::string& a : Update()) traced.push_back(a);
    test::RunToEnd(traced, home->Path("traced.out"));
    int when = 0, count = 0;
    std::istringstream trace(platform::ReadFileBytes(saved + ".trace").value_or(""));
    for (std::string line; std::getline(trace, line) && when == 0;) {
      if (line.find("rename") == std::string::npos || line.find("resumed") != std::string::npos)
        continue;
      ++count;
      if (line.find(", \"" + path + "\"") != std::string::npos) when = count;
    }
    // Back to the state before the traced run.
    fs::remove_all(root);
    fs::rename(saved, root);
    fs::remove(saved + ".trace");
    if (when == 0) return {};
    std::vector<std::string> killed = {kStrace, "-f", "-qq", "-o", "/dev/null", "-e",
                                       "trace=" + calls, "-e",
                                       "inject=" + calls + ":signal=SIGKILL:when=" +
                                           std::to_string(when)};
    for (const std::string& a : Update()) killed.push_back(a);
    return test::RunToEnd(killed, home->Path("killed.out"));
  }

  // One update of a catalogue with nothing in it: nothing newer.
  test::RunResult NothingNewer() {
    const std::string catalogue =
        home->WriteFile("empty/update.ini", "[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\n");
    return test::RunDevidu({"update", "--yes", "--file", catalogue}, home->Path("next.out"));
  }

  void ExpectNothingLeft() {
    EXPECT_EQ(Debris(home->DataHome()), std::vector<std::string>{});
    EXPECT_EQ(Debris(platform::ParentFolder(CRegistry::RootFile(0))), std::vector<std::string>{});
    EXPECT_EQ(test::ListTree(home->TempDir()), std::vector<std::string>{});
    EXPECT_EQ(ListedSpacecraft(Spacecraft()), TrajectoriesOnDisk(Spacecraft()));
  }
};

TEST_F(KilledRunLeftovers, ANothingNewerRunClearsWhatEveryKillLeft) {
  if (!HaveStrace()) GTEST_SKIP() << "strace is not installed";
  struct Row {
    const char* name;
    std::function<std::string(KilledRunLeftovers&)> path;  // the rename's target
    bool hiddenCopyLeft;  // the kill left a whole hidden copy to clear
  };
  const Row rows[] = {
      {"a data file, between link and rename",
       [](KilledRunLeftovers& t) { return t.Engine() + "/star/nova.dat"; }, true},
      {"the comet element file, between link and rename",
       [](KilledRunLeftovers& t) { return t.Engine() + "/solar/cvocmt.eld"; }, true},
      {"the engine's settings file (the first date)",
       [](KilledRunLeftovers&) { return CRegistry::RootFile(0); }, true},
      {"the spacecraft list: after the last date, before the list is in place",
       [](KilledRunLeftovers& t) { return t.Spacecraft() + "/spacecraft.txt"; }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fresh();
    const std::string target = row.path(*this);
    const test::RunResult killed = KilledAtRename(target);
    ASSERT_EQ(killed.ExitCode, kKilled) << killed.Output;
    // The kill landed where meant: a finished copy waits under a hidden name.
    bool copyLeft = false;
    for (const std::string& left : Debris(home->Root()))
      copyLeft |= platform::IsHiddenCopyName(platform::FileName(left)) &&
                  platform::ParentFolder(left) == platform::ParentFolder(target);
    EXPECT_EQ(copyLeft, row.hiddenCopyLeft);

    const test::RunResult next = NothingNewer();
    EXPECT_EQ(next.ExitCode, kNothingNewer) << next.Output;
    ExpectNothingLeft();
  }
}

// The application's settings file is written by the dialog as it opens;
// a kill there leaves its hidden copy beside it.
TEST_F(KilledRunLeftovers, TheApplicationSettingsFileToo) {
  if (!HaveStrace()) GTEST_SKIP() << "strace is not installed";
  Fresh();
  const test::RunResult killed = KilledAtRename(CRegistry::RootFile(1));
  if (killed.ExitCode != kKilled) GTEST_SKIP() << "no write of the application settings in a run";
  const test::RunResult next = NothingNewer();
  EXPECT_EQ(next.ExitCode, kNothingNewer) << next.Output;
  ExpectNothingLeft();
}

TEST_F(KilledRunLeftovers, ARunKilledDuringTheCatalogueDownload) {
  Fresh();
  test::LoopbackServer server({test::ConnectionScript()
                                   .Send("HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n")
                                   .Send(std::string(20000, ';') + "\r\n", 100, 20ms)});
  {
    test::ChildProcess run({DEVIDU_EXE, "update", "--yes", "--url", server.Url("/u.ini")},
                           home->Path("killed.out"));
    for (int i = 0; i < 1000 && test::ListTree(home->TempDir()).empty() && !run.Ended(); ++i)
      std::this_thread::sleep_for(5ms);
    std::this_thread::sleep_for(100ms);
    ASSERT_FALSE(run.Ended()) << run.Output();
    run.Kill(SIGKILL);
    run.Wait();
  }
  ASSERT_EQ(test::ListTree(home->TempDir()).size(), 1u) << "no catalogue copy was left";
  const test::RunResult next = NothingNewer();
  EXPECT_EQ(next.ExitCode, kNothingNewer) << next.Output;
  ExpectNothingLeft();
}

// The marker of a run that installed files but was killed before it
// rebuilt the list: the next run, with nothing newer, rebuilds it.
TEST_F(KilledRunLeftovers, AnUnfinishedRunsListIsRebuiltByTheNext) {
  if (!HaveStrace()) GTEST_SKIP() << "strace is not installed";
  Fresh();
  const test::RunResult killed = KilledAtRename(Spacecraft() + "/spacecraft.txt");
  ASSERT_EQ(killed.ExitCode, kKilled) << killed.Output;
  EXPECT_TRUE(platform::FileExists(InstallUnfinishedMarker()));
  EXPECT_FALSE(platform::FileExists(Spacecraft() + "/spacecraft.txt"));
  ASSERT_FALSE(TrajectoriesOnDisk(Spacecraft()).empty());
  EXPECT_EQ(NothingNewer().ExitCode, kNothingNewer);
  EXPECT_FALSE(platform::FileExists(InstallUnfinishedMarker()));
  EXPECT_EQ(ListedSpacecraft(Spacecraft()), TrajectoriesOnDisk(Spacecraft()));
}

}  // namespace
}  // namespace devidu
