/*
 * Tests of the platform file helpers and the named lock, each run inside a sandbox home so every
 * file it makes lands in a throwaway tree. The path cases check normalization and folder
 * containment as string rules. The other cases make real files and then inspect inode, mode, group
 * and leftover temporaries with stat and ListTree to show how atomic writes, copies and renames
 * replace a target. Cases that depend on permissions run as an unprivileged user, because root
 * ignores mode bits. The lock cases fork a second process so that a holder in another process, and
 * that holder's death, can be observed.
 */
#include "devidu/platform/Files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <set>

#include "devidu/platform/NamedMutex.h"
#include "devidu/platform/UserFolders.h"
#include "tests/support/SandboxHome.h"
#include "tests/support/Unprivileged.h"

namespace devidu::platform {
namespace {

TEST(FilesTest, NormalizeAndContainment) {
  const struct {
    const char* path;
    const char* normal;
  } norm[] = {
      {"/a/b/../c", "/a/c"},
      {"/a/./b//c/", "/a/b/c"},
      {"/../x", "/x"},
      {"a/../../b", "../b"},
      {"/", "/"},
      {"", "."},
  };
  // Leading ".." on an absolute path is dropped ("/../x" gives "/x"), but on a relative path it is
  // kept ("a/../../b" gives "../b"), and an empty path normalizes to ".".
  for (const auto& c : norm) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(NormalizePath(c.path), c.normal);
  }
  // Containment is decided on whole path components after normalizing, so "/base/7.0x/f" is
  // outside although its text starts with "/base/7.0". "/base/7.0/../7.0x/f" normalizes to that
  // same outside path.
  const struct {
    const char* path;
    const char* folder;
    bool inside;
  } inside[] = {
      {"/base/7.0/x", "/base/7.0", true},        {"/base/7.0", "/base/7.0", true},
      {"/base/7.0x/f", "/base/7.0", false},      {"/base/7.0/../7.0x/f", "/base/7.0", false},
      {"/base/7.0/a/../b", "/base/7.0", true},   {"/base", "/base/7.0", false},
      {"/base/7.0/../../x", "/base/7.0", false},
  };
  for (const auto& c : inside) {
    SCOPED_TRACE(std::string(c.path) + " in " + c.folder);
    EXPECT_EQ(IsInsideFolder(c.path, c.folder), c.inside);
  }
}

TEST(FilesTest, EnsureFolderCreatesParentsAndRefusesFiles) {
  test::SandboxHome home;
  std::string deep = home.Root() + "/one/two/three";
  EXPECT_TRUE(EnsureFolder(deep));
  EXPECT_TRUE(DirectoryExists(deep));
  std::string file = home.WriteFile("plain", "x");
  // EnsureFolder fails both on an existing file and on a path that runs through a file.
  EXPECT_FALSE(EnsureFolder(file));
  EXPECT_FALSE(EnsureFolder(file + "/below"));
}

TEST(FilesTest, UniqueTempNamesAreNewAndWellFormed) {
  test::SandboxHome home;
  std::set<std::string> seen;
  // File names must be the prefix, eight uppercase hex digits and ".tmp". Files and folders share
  // one set, so no name may repeat across either kind.
  const std::regex pattern(".*/ELU[0-9A-F]{8}\\.tmp");
  for (int i = 0; i < 50; ++i) {
    std::string file = MakeUniqueTempFile(TempFolder(), "ELU");
    std::string folder = MakeUniqueTempFolder(TempFolder(), "ELU");
    EXPECT_TRUE(std::regex_match(file, pattern)) << file;
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(DirectoryExists(folder));
    EXPECT_TRUE(seen.insert(file).second);
    EXPECT_TRUE(seen.insert(folder).second);
  }
  // A parent folder that does not exist gives an empty string instead of being created.
  EXPECT_EQ(MakeUniqueTempFile(home.Root() + "/missing", "ELU"), "");
}

TEST(FilesTest, UniqueTempNamesDoNotRunOutInALargeBatch) {
  // 16 random bits ran out near 65,536 names in one folder.
  test::SandboxHome home;
  const std::string folder = MakeUniqueTempFolder(TempFolder(), "ELU");
  ASSERT_FALSE(folder.empty());
  // 70000 is more than 65,536, so a 16-bit name space would have to repeat; every one of these
  // calls must still succeed.
  constexpr int kNames = 70000;
  int made = 0;
  for (int i = 0; i < kNames; ++i) made += MakeUniqueTempFile(folder, "ELU").empty() ? 0 : 1;
  EXPECT_EQ(made, kNames);
}

// The install of a download received beside its target: the very file
// becomes the target (no copy), flushed, with the mode a new file gets.
TEST(FilesTest, RenameIntoPlaceMovesTheFileItself) {
  test::SandboxHome home;
  const std::string from = home.WriteFile("data/.new.partial", "new bytes");
  // The source is made 0600 and the umask 022, so the expected 0644 (0666 with 022 cleared) can
  // only come from the umask, not from the source's mode.
  ASSERT_EQ(::chmod(from.c_str(), 0600), 0);
  struct stat before;
  ASSERT_EQ(::stat(from.c_str(), &before), 0);
  const std::string to = home.Path("data/new");
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(RenameFileIntoPlace(from, to));
  ::umask(mask);
  struct stat after;
  ASSERT_EQ(::stat(to.c_str(), &after), 0);
  // An unchanged inode number shows that the file was renamed, not copied.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 07777, 0644u);
  EXPECT_EQ(*ReadFileBytes(to), "new bytes");
  EXPECT_FALSE(PathExists(from));
  // A missing source changes nothing.
  EXPECT_FALSE(RenameFileIntoPlace(from, to));
  EXPECT_EQ(*ReadFileBytes(to), "new bytes");
}

TEST(FilesTest, AtomicWritesKeepTheOldFileOnFailure) {
  test::SandboxHome home;
  std::string target = home.WriteFile("t/file.dat", "old");
  EXPECT_FALSE(CopyFileAtomic(home.Root() + "/no-such-source", target));
  EXPECT_EQ(*ReadFileBytes(target), "old");
  std::string source = home.WriteFile("source.dat", std::string(200000, 'n'));
  EXPECT_TRUE(CopyFileAtomic(source, target));
  EXPECT_EQ(*ReadFileBytes(target), std::string(200000, 'n'));
  // Only file.dat is left, so the copy left no temporary behind.
  EXPECT_EQ(test::ListTree(home.Root() + "/t"), std::vector<std::string>{"file.dat"});
  // A target in a folder that cannot be written stays as it was.
  ::chmod((home.Root() + "/t").c_str(), 0500);
  // The folder is made 0500; when access still reports it writable, as it does for root, the
  // failure case is skipped.
  if (::access((home.Root() + "/t").c_str(), W_OK) != 0) {  // root ignores permissions
    EXPECT_FALSE(WriteFileAtomic(target, "new"));
    EXPECT_EQ(ReadFileBytes(target)->size(), 200000u);
  }
  ::chmod((home.Root() + "/t").c_str(), 0700);
}

// A replaced file keeps its mode, and its group where the user may give it
// (root may give any; others only their own groups).
TEST(FilesTest, ReplacementKeepsModeAndGroup) {
  test::SandboxHome home;
  const auto user = test::UnprivilegedUser();
  // As root with a spare user, that user's group is one root may hand out. Otherwise the effective
  // group is used, which any user may assign to their own file.
  const gid_t otherGroup = ::geteuid() == 0 && user ? user->Gid : ::getegid();
  const std::string source = home.WriteFile("source", "new");
  const struct {
    const char* label;
    mode_t mode;
    std::function<bool(const std::string&)> replace;
  } cases[] = {
      {"write 0640", 0640,
       [](const std::string& p) { return platform::WriteFileAtomic(p, "new"); }},
      {"write 0604", 0604,
       [](const std::string& p) { return platform::WriteFileAtomic(p, "new"); }},
      {"copy 0600", 0600,
       [&](const std::string& p) { return platform::CopyFileAtomic(source, p); }},
      {"copy 0755", 0755,
       [&](const std::string& p) { return platform::CopyFileAtomic(source, p); }},
      {"rename 0644", 0644,
       [&](const std::string& p) {
         // The partial file is written beside the target in data/, so the rename stays within one
         // folder.
         return platform::RenameFileIntoPlace(home.WriteFile("data/.file.partial", "new"), p);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = home.WriteFile("data/file", "old");
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    // A uid of -1 leaves the owner unchanged and sets only the group.
    ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), otherGroup), 0);
    ASSERT_TRUE(c.replace(path));
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(*platform::ReadFileBytes(path), "new");
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(st.st_gid, otherGroup);
    // Removing the file lets the next case create it again with "old" and its own mode.
    ASSERT_TRUE(platform::RemoveFile(path));
  }
}

// A file the user made read-only is not replaced, although its folder would
// let the rename through (run as an unprivileged user: root writes all).
TEST(FilesTest, ReadOnlyFileIsNotReplaced) {
  const auto user = test::UnprivilegedUser();
  if (!user) GTEST_SKIP() << "running as root and no user \"nobody\" to run the case as";
  test::SandboxHome home;
  const std::string source = home.WriteFile("source", "new");
  const std::string readOnly = home.WriteFile("data/read-only", "old");
  const std::string writable = home.WriteFile("data/writable", "old");
  // The tree is handed to the user before the chmods, so the modes set here are the ones the user
  // meets.
  test::GiveTree(home.Root(), *user);
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(writable.c_str(), 0600), 0);

  // The lambda sets one bit per unexpected outcome: 1 and 2 for replacing the read-only file, 4
  // for failing on the writable one, 8 for the partial-file rename sequence. Zero means each case
  // went as expected.
  const int failures = test::RunAs(*user, [&] {
    int failed = 0;
    if (platform::WriteFileAtomic(readOnly, "new")) failed |= 1;
    if (platform::CopyFileAtomic(source, readOnly)) failed |= 2;
    if (!platform::CopyFileAtomic(source, writable)) failed |= 4;
    // ".partial" sits in the same writable folder, so only the target's own mode can block the
    // rename.
    const std::string partial = platform::JoinPath(platform::ParentFolder(readOnly), ".partial");
    if (!platform::WriteFileAtomic(partial, "new") ||
        platform::RenameFileIntoPlace(partial, readOnly) || !platform::RemoveFile(partial))
      failed |= 8;
    return failed;
  });
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(*platform::ReadFileBytes(readOnly), "old");
  EXPECT_EQ(*platform::ReadFileBytes(writable), "new");
  struct stat st;
  ASSERT_EQ(::stat(readOnly.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  ASSERT_EQ(::stat(writable.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(test::ListTree(home.Path("data")),
            (std::vector<std::string>{"read-only", "writable"}));  // no temporary left
}

TEST(NamedMutexTest, ExcludesOtherHoldersUntilReleasedOrDead) {
  test::SandboxHome home;
  NamedMutex first("UPDATE_DERAVE7DATA", home.DataHome());
  NamedMutex second("UPDATE_DERAVE7DATA", home.DataHome());
  // Two objects in one process with the same name and folder still exclude each other.
  ASSERT_TRUE(first.TryLock());
  EXPECT_FALSE(second.TryLock());
  first.Unlock();
  EXPECT_TRUE(second.TryLock());
  second.Unlock();

  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  // The child takes the lock, reports the outcome over the pipe, then waits in pause until it is
  // killed.
  if (child == 0) {
    NamedMutex held("UPDATE_DERAVE7DATA", home.DataHome());
    char ok = held.TryLock() ? '1' : '0';
    (void)!::write(ready[1], &ok, 1);
    ::pause();
    ::_exit(0);
  }
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, '1');
  // While the child holds the lock the parent is refused. After SIGKILL and waitpid it succeeds,
  // so a dead holder does not keep the lock.
  EXPECT_FALSE(first.TryLock());
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(first.TryLock());
  ::close(ready[0]);
  ::close(ready[1]);
}

// The lock file is made where asked, with its folder, readable by its user
// only. When it cannot be made at all nobody holds the lock: the result
// says so, distinct from a lock that another holder has.
TEST(NamedMutexTest, MadeWithItsFolderOrReportedAsNoLockFile) {
  namespace fs = std::filesystem;
  test::SandboxHome home;
  {
    // data/Kestrelle does not exist yet, so Acquire must create the folder as well as the file.
    NamedMutex made("UPDATE_DERAVE7DATA", home.Path("data/Kestrelle"));
    ASSERT_EQ(made.Acquire(), NamedMutex::Result::Acquired);
    EXPECT_EQ(made.LockFilePath(), home.Root() + "/data/Kestrelle/UPDATE_DERAVE7DATA.lock");
    EXPECT_EQ(fs::status(made.LockFilePath()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    NamedMutex other("UPDATE_DERAVE7DATA", home.Path("data/Kestrelle"));
    EXPECT_EQ(other.Acquire(), NamedMutex::Result::HeldByAnother);
  }

  const std::string target = home.WriteFile("elsewhere/target.lock", "");
  const struct {
    const char* label;
    std::string folder;
    std::function<void(const std::string& lockPath)> prepare;
  } cases[] = {
      {"a file where the folder should be", home.WriteFile("plain", "x") + "/sub", {}},
      {"a folder where the lock file should be", home.Path("dir"),
       [](const std::string& lock) { fs::create_directories(lock); }},
      {"a link where the lock file should be", home.Path("link"),
       [&](const std::string& lock) {
         fs::create_directories(fs::path(lock).parent_path());
         fs::create_symlink(target, lock);
       }},
      {"no home known", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    NamedMutex mutex("UPDATE_DERAVE7DATA", c.folder);
    // prepare puts a folder or a link at the lock path before Acquire, so that the lock file
    // cannot be made there.
    if (c.prepare) c.prepare(mutex.LockFilePath());
    // Each obstacle must give NoLockFile rather than HeldByAnother, and Held must stay false.
    EXPECT_EQ(mutex.Acquire(), NamedMutex::Result::NoLockFile);
    EXPECT_FALSE(mutex.Held());
  }
}

}  // namespace
}  // namespace devidu::platform
