#include "devidu/platform/StaleTemporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <string>
#include <vector>

namespace devidu::platform {
namespace {

constexpr std::string_view kTempSuffix = ".tmp";

// The names in the folder open at `fd` (without "." and ".."); false when
// it cannot be read. The descriptor stays open and owned by the caller.
bool ListNames(int fd, std::vector<std::string>& names) {
  const int copy = ::dup(fd);  // closedir() closes the descriptor it is given
  if (copy < 0) return false;
  DIR* dir = ::fdopendir(copy);
  if (dir == nullptr) {
    ::close(copy);
    return false;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return true;
}

// A download folder of a killed run holds the files it downloaded and
// nothing else. Whatever else is found there means the folder is not one
// of ours, or is in use in a way we do not know: it stays, whole.
bool RemoveDownloadFolder(int parentFd, const std::string& name, const struct stat& seen) {
  const int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat opened;
  std::vector<std::string> names;
  // A folder whose maker is alive holds a shared lock (MakeUniqueTempFolder):
  // a download of another run, one with a lock of its own for other data.
  // Ours from here on, while this lock is held.
  bool ours = ::fstat(fd, &opened) == 0 && opened.st_dev == seen.st_dev &&
              opened.st_ino == seen.st_ino && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
              ListNames(fd, names);
  for (std::size_t i = 0; ours && i < names.size(); ++i) {
    struct stat st;
    ours = ::fstatat(fd, names[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
  }
  if (ours) {
    // unlinkat() removes a name in this very folder; were a file swapped
    // for a link meanwhile, the link goes, never what it points to.
    for (const std::string& file : names) ::unlinkat(fd, file.c_str(), 0);
  }
  ::close(fd);
  // Fails, and leaves the folder, when anything new appeared in it.
  return ours && ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0;
}

}  // namespace

bool IsUniqueTempName(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() + kTempSuffix.size()) return false;
  if (name.substr(0, prefix.size()) != prefix) return false;
  if (name.substr(name.size() - kTempSuffix.size()) != kTempSuffix) return false;
  for (const char c : name.substr(prefix.size(), name.size() - prefix.size() - kTempSuffix.size()))
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

int RemoveStaleTemporaries(const std::string& folder, std::string_view prefix,
                           std::chrono::seconds fileAge) {
  // The temporary folder itself is the user's choice and may be a link.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::vector<std::string> names;
  ListNames(fd, names);
  const std::time_t oldest = std::time(nullptr) - static_cast<std::time_t>(fileAge.count());
  int removed = 0;
  for (const std::string& name : names) {
    if (!IsUniqueTempName(name, prefix)) continue;
    struct stat st;
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != ::geteuid())
      continue;
    if (S_ISDIR(st.st_mode)) {
      removed += RemoveDownloadFolder(fd, name, st) ? 1 : 0;
    } else if (S_ISREG(st.st_mode) && (fileAge.count() == 0 || st.st_mtime < oldest)) {
      // A file in use carries its maker's lock (a catalogue copy being
      // written or read); one that nobody holds was left by a process that
      // died. Ours while this lock is held.
      const int file =
          ::openat(fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (file < 0) continue;
      struct stat opened;
      if (::fstat(file, &opened) == 0 && opened.st_ino == st.st_ino &&
          opened.st_dev == st.st_dev && ::flock(file, LOCK_EX | LOCK_NB) == 0)
        removed += ::unlinkat(fd, name.c_str(), 0) == 0 ? 1 : 0;
      ::close(file);
    }
  }
  ::close(fd);
  return removed;
}

bool IsHiddenCopyName(std::string_view name) {
  if (name.size() < 4 || name.front() != '.') return false;
  const std::size_t dot = name.rfind('.');
  if (dot <= 1) return false;
  const std::string_view digits = name.substr(dot + 1);
  if (digits.size() < 2 || digits.size() > 16) return false;
  for (const char c : digits)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

namespace {

int RemoveHiddenCopiesAt(int fd, bool below, int depth) {
  // A tree deeper than this is not one of our data folders.
  constexpr int kMaxDepth = 32;
  std::vector<std::string> names;
  if (!ListNames(fd, names)) return 0;
  int removed = 0;
  for (const std::string& name : names) {
    struct stat st;
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != ::geteuid())
      continue;
    if (S_ISREG(st.st_mode) && IsHiddenCopyName(name)) {
      removed += ::unlinkat(fd, name.c_str(), 0) == 0 ? 1 : 0;
    } else if (S_ISDIR(st.st_mode) && below && depth < kMaxDepth) {
      const int inner =
          ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (inner < 0) continue;
      removed += RemoveHiddenCopiesAt(inner, below, depth + 1);
      ::close(inner);
    }
  }
  return removed;
}

}  // namespace

int RemoveHiddenCopies(const std::string& folder, bool below) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  const int removed = RemoveHiddenCopiesAt(fd, below, 0);
  ::close(fd);
  return removed;
}

}  // namespace devidu::platform
