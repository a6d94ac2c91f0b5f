#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "devidu/platform/Files.h"
#include "devidu/platform/StaleTemporaries.h"
#include "tests/support/SandboxHome.h"

namespace devidu::platform {
namespace {

namespace fs = std::filesystem;
using std::chrono::hours;
using std::chrono::seconds;

TEST(StaleTemporariesTest, OurNamesOnly) {
  const struct {
    const char* name;
    bool ours;
  } cases[] = {
      {"ELU1A2B.tmp", true}, {"ELUf.tmp", true},     {"ELU0.tmp", true},    {"ELU.tmp", false},
      {"ELUXYZ.tmp", false}, {"ELU12.tmp.x", false}, {"xELU12.tmp", false}, {"elu12.tmp", false},
      {"ELU12.TMP", false},  {"ELU1 2.tmp", false},  {"ELU12tmp", false},   {".ELU12.tmp", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsUniqueTempName(c.name, "ELU"), c.ours);
  }
}

// What killed runs leave beside what only looks like it: the first are
// removed, the others stay as they were, and nothing outside the folder is
// touched through a link.
TEST(StaleTemporariesTest, RemovesLeftoversAndLeavesLookAlikes) {
  test::SandboxHome home;
  const std::string tmp = home.TempDir();
  auto write = [&](const std::string& relative, const std::string& bytes) {
    return home.WriteFile("tmp/" + relative, bytes);
  };
  auto age = [](const std::string& path, hours ago) {
    const auto when = fs::file_time_type::clock::now() - ago;
    fs::last_write_time(path, when);
  };
  // Left by killed runs.
  write("ELU1A2B.tmp/ELU0001.tmp", "half a download");
  write("ELU1A2B.tmp/ELU0002.tmp", "");
  fs::create_directories(tmp + "/ELU3C.tmp");  // an empty download folder
  age(write("ELUFFFF.tmp", "a catalogue copy from two hours ago"), hours(2));
  // Not ours, or maybe in use.
  write("ELU0BAD.tmp", "a catalogue copy being written now");
  const std::string outside = write("../outside/ELU9.tmp", "the user's own");
  fs::create_directories(home.Root() + "/outside/sub");
  fs::create_directory_symlink(home.Root() + "/outside", tmp + "/ELU2222.tmp");
  age(home.Root() + "/outside/ELU9.tmp", hours(3));
  fs::create_symlink(outside, tmp + "/ELU4444.tmp");
  write("ELU3333.tmp/ELU1.tmp", "a file");
  fs::create_directories(tmp + "/ELU3333.tmp/sub");
  write("ELU5555.tmp/x", "");
  fs::create_symlink(outside, tmp + "/ELU5555.tmp/link");
  age(write("ELUnothex.tmp/x", ""), hours(2));
  age(write("other.tmp", ""), hours(2));
  ASSERT_EQ(::mkfifo((tmp + "/ELU6666.tmp").c_str(), 0600), 0);

  EXPECT_EQ(RemoveStaleTemporaries(tmp, "ELU", hours(1)), 3);

  for (const char* gone : {"ELU1A2B.tmp", "ELU3C.tmp", "ELUFFFF.tmp"})
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmp + "/" + gone))) << gone;
  for (const char* kept :
       {"ELU0BAD.tmp", "ELU2222.tmp", "ELU4444.tmp", "ELU3333.tmp/ELU1.tmp", "ELU3333.tmp/sub",
        "ELU5555.tmp/x", "ELU5555.tmp/link", "ELUnothex.tmp/x", "other.tmp", "ELU6666.tmp"})
    EXPECT_TRUE(fs::exists(fs::symlink_status(tmp + "/" + kept))) << kept;
  EXPECT_EQ(ReadFileBytes(outside), "the user's own");
  EXPECT_TRUE(fs::is_directory(home.Root() + "/outside/sub"));

  // A second pass finds nothing more; a file's age is what decides.
  EXPECT_EQ(RemoveStaleTemporaries(tmp, "ELU", hours(1)), 0);
  EXPECT_EQ(RemoveStaleTemporaries(tmp, "ELU", seconds(-60)), 1);  // ELU0BAD.tmp
  EXPECT_FALSE(fs::exists(tmp + "/ELU0BAD.tmp"));
  EXPECT_EQ(RemoveStaleTemporaries(home.Root() + "/missing", "ELU", hours(1)), 0);
}

// A download folder whose maker is alive is in use, whoever made it: here
// or in another process (a run for another data folder has a lock of its
// own). Once its maker is gone, it is a leftover like any other.
TEST(StaleTemporariesTest, FoldersInUseStay) {
  test::SandboxHome home;
  const std::string tmp = home.TempDir();
  const std::string mine = MakeUniqueTempFolder(tmp, "ELU");
  ASSERT_TRUE(WriteFileAtomic(mine + "/ELU1.tmp", "arriving"));

  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const std::string theirs = MakeUniqueTempFolder(tmp, "ELU");
    const bool ok = !theirs.empty() && WriteFileAtomic(theirs + "/ELU2.tmp", "arriving");
    (void)!::write(pipeFds[1], ok ? "1" : "0", 1);
    ::pause();
    ::_exit(0);
  }
  char ok = 0;
  ASSERT_EQ(::read(pipeFds[0], &ok, 1), 1);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  ASSERT_EQ(ok, '1');
  ASSERT_EQ(test::ListTree(tmp).size(), 2u);

  EXPECT_EQ(RemoveStaleTemporaries(tmp, "ELU", hours(1)), 0);
  EXPECT_EQ(test::ListTree(tmp).size(), 2u);

  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(RemoveStaleTemporaries(tmp, "ELU", hours(1)), 1);
  EXPECT_EQ(test::ListTree(tmp), std::vector<std::string>{FileName(mine) + "/ELU1.tmp"});

  // Given up by its maker, the folder is a leftover too.
  EXPECT_FALSE(RemoveEmptyFolder(mine));  // not empty
  EXPECT_EQ(RemoveStaleTemporaries(tmp, "ELU", hours(1)), 1);
  EXPECT_EQ(test::ListTree(tmp), std::vector<std::string>{});
}

}  // namespace
}  // namespace devidu::platform
