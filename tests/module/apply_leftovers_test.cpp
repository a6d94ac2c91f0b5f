// What ClearLeftovers removes beside the settings and the data, and when:
// a hidden copy of a settings file goes only once no writer of the store is
// at work (it waits for the lock the store's writers take), and a resume
// record goes only without the partial download it describes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "devidu/apply/Leftovers.h"
#include "devidu/host/CRegistry.h"
#include "devidu/host/DataFolders.h"
#include "devidu/net/PartialDownload.h"
#include "devidu/platform/Files.h"
#include "tests/support/SandboxHome.h"

namespace devidu {
namespace {

using namespace std::chrono_literals;

TEST(Leftovers, SettingsCopiesWaitForTheStoresWritersPartialsKeepTheirRecords) {
  test::SandboxHome home;
  ASSERT_EQ(CRegistry::Write("Cvoelu", "Probe", "1"), 1);  // the file and its lock exist
  const std::string settings = CRegistry::RootFile(1);
  const std::string copy = platform::JoinPath(platform::ParentFolder(settings),
                                              "." + platform::FileName(settings) + ".0A1B2C3D");
  ASSERT_TRUE(platform::WriteFileAtomic(copy, "a copy a killed writer left", false));

  const std::string folder = platform::JoinPath(EngineDataFolder(), "big");
  const std::string kept = net::PartialPathFor(platform::JoinPath(folder, "kept.dat"));
  const std::string orphan = net::PartialPathFor(platform::JoinPath(folder, "gone.dat"));
  ASSERT_TRUE(platform::EnsureFolder(folder));
  net::ResumeRecord record{"http://127.0.0.1:9/kept.dat", "2026/12/01", 10,
                           "DERAVE7:big\\kept.dat",       "\"v1\"",     10};
  ASSERT_TRUE(platform::WriteFileAtomic(kept, "12345", false));
  ASSERT_TRUE(net::WriteResumeRecord(kept, record));
  ASSERT_TRUE(net::WriteResumeRecord(orphan, record));  // its partial file is gone

  // A writer of the store at work holds the lock beside the file.
  const int writer = ::open(CRegistry::RootLockFile(1).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);
  std::atomic<bool> cleared{false};
  std::thread run([&] {
    ClearLeftovers();
    cleared = true;
  });
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(cleared) << "the clean-up did not wait for the store's writer";
  EXPECT_TRUE(platform::FileExists(copy));
  ::close(writer);
  run.join();

  EXPECT_FALSE(platform::FileExists(copy));
  EXPECT_EQ(CRegistry::ReadText("Cvoelu", "Probe"), "1");
  EXPECT_TRUE(platform::FileExists(kept));
  EXPECT_TRUE(net::ReadResumeRecord(kept).has_value());
  EXPECT_FALSE(platform::FileExists(net::ResumeRecordPathFor(orphan)));
  EXPECT_EQ(net::PartialPathOfRecord(net::ResumeRecordPathFor(kept)), kept);
}

}  // namespace
}  // namespace devidu
