// `devidu update` killed with SIGKILL at many points of its install pass:
// every installed file must afterwards be whole, old or new, and a date
// may be recorded only for a file that is new.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "devidu/host/CRegistry.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Text.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DistinctContent.h"
#include "tests/support/SandboxHome.h"

namespace devidu {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using platform::Format;

constexpr int kFiles = 4;
constexpr std::size_t kNewSize = 4 << 20;  // each copy takes measurable time (written and flushed)
constexpr std::size_t kOldSize = 3 << 20;
constexpr int kKills = 30;

class KilledUpdate : public ::testing::Test {
 protected:
  test::SandboxHome home;
  const std::string targets = home.DataHome() + "/Kestrelle/CorCvo/7.0/big";
  std::string catalogue;
  std::vector<std::string> oldBytes, newBytes;

  void SetUp() override {
    std::string ini = "[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\n";
    for (int i = 1; i <= kFiles; ++i) ini += Format("SECTION%d=Big%d\n", i, i);
    for (int i = 1; i <= kFiles; ++i) {
      newBytes.push_back(test::DistinctContent(i, 'N', kNewSize));
      oldBytes.push_back(test::DistinctContent(i, 'O', kOldSize));
      home.WriteFile(Format("cat/big%d.dat", i), newBytes.back());
      ini += Format(
          "[Big%d]\nNAME=big "
          "%d\nFILE=DERAVE7:big\\big%d.dat\nDATA=big%d.dat\nSIZE=%zu\nDATE=2026/12/%02d\n",
          i, i, i, i, kNewSize, i);
    }
    catalogue = home.WriteFile("cat/update.ini", ini);
  }

  std::string Target(int i) const { return targets + Format("/big%d.dat", i); }
  static std::string DateName(int i) { return Format("DERAVE7:big\\big%d.dat", i); }

  // The installed state before a run: old files, no dates. Whatever else
  // earlier runs left in the folder stays.
  void ResetInstalled() {
    fs::create_directories(targets);
    for (int i = 1; i <= kFiles; ++i)
      ASSERT_TRUE(platform::WriteFileAtomic(Target(i), oldBytes[i - 1], false));
    fs::remove(CRegistry::RootFile(0));
  }

  test::ChildProcess Start() {
    return test::ChildProcess({DEVIDU_EXE, "update", "--file", catalogue, "--yes"},
                              home.Root() + "/run.out");
  }

  static std::uintmax_t Size(const std::string& path) {
    std::error_code ec;
    return fs::file_size(path, ec);
  }

  // Files in the target folder that are not targets.
  std::vector<std::string> Strays() const {
    std::vector<std::string> out;
    for (const std::string& name : test::ListTree(targets))
      if (!std::regex_match(name, std::regex("big[0-9]\\.dat"))) out.push_back(name);
    return out;
  }
};

TEST_F(KilledUpdate, EveryTargetIsOldOrNewWhereverTheRunDies) {
  // A normal run tells where the install pass lies: from the first file
  // written into the target folder to the last target replaced.
  ResetInstalled();
  Clock::duration passStart{}, passEnd{};
  {
    const auto started = Clock::now();
    test::ChildProcess run = Start();
    bool begun = false;
    while (!run.Ended()) {
      const auto now = Clock::now() - started;
      if (!begun && (!Strays().empty() || Size(Target(1)) == kNewSize)) {
        begun = true;
        passStart = now;
      }
      if (Size(Target(kFiles)) == kNewSize) {
        passEnd = now;
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_EQ(run.Wait(), 0) << run.Output();
    for (int i = 1; i <= kFiles; ++i)
      ASSERT_EQ(*platform::ReadFileBytes(Target(i)), newBytes[i - 1]);
    ASSERT_GT(passEnd, passStart) << "the install pass was not seen";
  }

  int killedInPass = 0;
  int leftTemporaries = 0;
  // A kill in the instant between naming a finished copy and renaming it
  // over its target leaves that whole copy under a hidden temporary name.
  const std::regex temporary("\\.big[0-9]\\.dat\\.[0-9A-F]{16}");
  for (int k = 0; k < kKills; ++k) {
    // Kill points from just before the pass to its end.
    const auto delay = passStart / 2 + (passEnd - passStart / 2) * k / (kKills - 1);
    SCOPED_TRACE(Format("kill %d after %lld us", k,
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::microseconds>(delay).count())));
    ResetInstalled();
    const std::vector<std::string> before = Strays();
    {
      test::ChildProcess run = Start();
      std::this_thread::sleep_for(delay);
      run.Kill(SIGKILL);
      run.Wait();
    }
    int renewed = 0;
    for (int i = 1; i <= kFiles; ++i) {
      SCOPED_TRACE(Target(i));
      const std::string bytes = platform::ReadFileBytes(Target(i)).value_or("<missing>");
      const bool isNew = bytes == newBytes[i - 1];
      EXPECT_TRUE(isNew || bytes == oldBytes[i - 1]) << "half a file: " << bytes.size() << " bytes";
      renewed += isNew;
      // The date follows the copy: a recorded date means the new file.
      const std::string date =
          UnderRoot0([&] { return CRegistry::ReadText("Cvoelu", DateName(i)); });
      if (!date.empty()) {
        EXPECT_TRUE(isNew) << "date " << date << " recorded for the old file";
      }
    }
    const std::size_t left = Strays().size() - before.size();
    for (const std::string& name : Strays())
      EXPECT_TRUE(std::regex_match(name, temporary))
          << "unexpected file in the target folder: " << name;
    leftTemporaries += static_cast<int>(left);
    if (left > 0 || (renewed > 0 && renewed < kFiles)) ++killedInPass;
  }
  EXPECT_GT(killedInPass, 0) << "no kill landed inside the install pass";

  // A complete run afterwards installs everything and leaves nothing in the
  // data folder but the data files and such whole hidden copies.
  ResetInstalled();
  test::ChildProcess run = Start();
  EXPECT_EQ(run.Wait(), 0) << run.Output();
  for (int i = 1; i <= kFiles; ++i) EXPECT_EQ(*platform::ReadFileBytes(Target(i)), newBytes[i - 1]);
  for (const std::string& name : Strays())
    EXPECT_TRUE(std::regex_match(name, temporary))
        << "unexpected file in " << targets << ": " << name;
  EXPECT_EQ(static_cast<int>(Strays().size()), leftTemporaries)
      << "a complete run left files of its own in " << targets;
}

}  // namespace
}  // namespace devidu
