#include "devidu/platform/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <vector>

#include "devidu/platform/Text.h"

namespace devidu::platform {
namespace {

constexpr std::size_t kCopyBlock = 64 * 1024;
constexpr int kUniqueNameTries = 1000;

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

std::string RandomHex();

// The folders MakeUniqueTempFolder made and RemoveEmptyFolder has not yet
// removed, each with a descriptor that holds a shared flock() on it, so a
// clean-up in any process can tell a folder in use from one left by a
// process that died (StaleTemporaries.h). The kernel drops the lock with
// the process.
struct HeldTempFolders {
  std::mutex mutex;
  std::map<std::string, int> fds;
};
HeldTempFolders& TempFoldersInUse() {
  static HeldTempFolders held;
  return held;
}

// Gives up the lock held on a temporary file or folder, if any.
void ReleaseHeld(const std::string& path) {
  HeldTempFolders& held = TempFoldersInUse();
  std::lock_guard<std::mutex> guard(held.mutex);
  if (auto it = held.fds.find(path); it != held.fds.end()) {
    ::close(it->second);
    held.fds.erase(it);
  }
}

// Takes a shared lock on the new temporary at `fd` and keeps it held under
// `path`. False (and `fd` closed) when a clean-up holds it already.
bool Hold(const std::string& path, int fd) {
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  HeldTempFolders& held = TempFoldersInUse();
  std::lock_guard<std::mutex> guard(held.mutex);
  held.fds[path] = fd;
  return true;
}

mode_t CreationMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

enum class Outcome { Done, Failed, Unsupported };

// A replacement takes over the group and the mode of the file it replaces
// (the group first: changing it may clear set-id bits). A group the user
// is not in cannot be given; the file then keeps the user's group.
void TakeOver(int fd, const struct stat* previous) {
  if (previous == nullptr) return;
  [[maybe_unused]] const int grouped = ::fchown(fd, static_cast<uid_t>(-1), previous->st_gid);
  ::fchmod(fd, previous->st_mode & 07777);
}

// The file is written unnamed (O_TMPFILE) and gets a name only for the
// moment between linkat and rename, so a process killed while writing
// leaves nothing behind in the folder.
template <typename Produce>
Outcome ReplaceWithUnnamedFile(const std::string& folder, const std::string& path, Produce& produce,
                               bool durable, const struct stat* previous) {
  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, CreationMode());
  if (fd < 0)
    return (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) ? Outcome::Unsupported
                                                                       : Outcome::Failed;
  bool ok = produce(fd) && (!durable || ::fsync(fd) == 0);
  TakeOver(fd, previous);
  std::string name;
  if (ok) {
    const std::string procPath = Format("/proc/self/fd/%d", fd);
    for (int tries = 0; tries < kUniqueNameTries; ++tries) {
      name = JoinPath(folder, "." + FileName(path) + "." + RandomHex() + RandomHex());
      if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        break;
      if (errno != EEXIST) {
        ::close(fd);
        return Outcome::Unsupported;  // no /proc: name the file from the start instead
      }
      name.clear();
    }
  }
  ok = (::close(fd) == 0) && ok && !name.empty();
  if (ok && ::rename(name.c_str(), path.c_str()) == 0) {
    if (durable) SyncFolder(folder);
    return Outcome::Done;
  }
  if (!name.empty()) ::unlink(name.c_str());
  return Outcome::Failed;
}

// Writes through `produce` into a temporary sibling of `path`, then renames
// it over `path`. A crash at any point leaves either the old or the new
// file, never a half-written one. `produce` may be called twice (when the
// file system cannot make unnamed files) and must start over each time.
template <typename Produce>
bool ReplaceAtomically(const std::string& path, Produce produce, bool durable = true) {
  // A file the user may not write is not replaced, though the folder would
  // allow the rename: a read-only file stays as the user made it, as the
  // platform's copy leaves it (root writes everything, there as here).
  struct stat old;
  const bool replacing = ::stat(path.c_str(), &old) == 0;
  if (replacing && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return false;
  const struct stat* previous = replacing ? &old : nullptr;

  std::string parent = ParentFolder(path);
  std::string folder = parent.empty() ? "." : parent;
  Outcome unnamed = ReplaceWithUnnamedFile(folder, path, produce, durable, previous);
  if (unnamed != Outcome::Unsupported) return unnamed == Outcome::Done;

  std::string pattern = JoinPath(folder, "." + FileName(path) + ".XXXXXX");
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return false;
  ::fchmod(fd, CreationMode());
  bool ok = produce(fd) && (!durable || ::fsync(fd) == 0);
  TakeOver(fd, previous);
  ok = (::close(fd) == 0) && ok;
  if (ok && ::rename(name.data(), path.c_str()) == 0) {
    if (durable) SyncFolder(folder);
    return true;
  }
  ::unlink(name.data());
  return false;
}

// 32 random bits as eight hexadecimal digits. The names of a batch must
// not run out before the batch does (16 bits failed past some 65,000
// items), and a name guessed by another process must be rare.
std::string RandomHex() {
  std::uint32_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
    static std::atomic<std::uint32_t> counter{0};
    static thread_local std::mt19937 rng{std::random_device{}() ^
                                         static_cast<unsigned>(::getpid())};
    value = static_cast<std::uint32_t>(rng()) + counter++;
  }
  return Format("%08X", static_cast<unsigned>(value));
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string data;
  char buffer[kCopyBlock];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return data;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, bool durable) {
  return ReplaceAtomically(
      path, [&](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); }, durable);
}

bool CopyFileAtomic(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return false;
  }
  bool ok = ReplaceAtomically(to, [&](int out) {
    if (::lseek(in, 0, SEEK_SET) != 0) return false;
    std::vector<char> buffer(kCopyBlock);
    for (;;) {
      ssize_t n = ::read(in, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) return true;
      if (!WriteAll(out, buffer.data(), static_cast<std::size_t>(n))) return false;
    }
  });
  ::close(in);
  return ok;
}

bool RenameFileIntoPlace(const std::string& from, const std::string& to) {
  struct stat old;
  const bool replacing = ::stat(to.c_str(), &old) == 0;
  // As ReplaceAtomically: a file the user may not write stays.
  if (replacing && ::faccessat(AT_FDCWD, to.c_str(), W_OK, AT_EACCESS) != 0) return false;
  const int fd = ::open(from.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  if (replacing) {
    TakeOver(fd, &old);
  } else {
    ::fchmod(fd, CreationMode());
  }
  // The data reach the disk before the name does: after a power cut the
  // target is the old file or the whole new one.
  bool ok = ::fsync(fd) == 0;
  const int error = errno;
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    errno = error;
    return false;
  }
  if (::rename(from.c_str(), to.c_str()) != 0) return false;
  const std::string parent = ParentFolder(to);
  SyncFolder(parent.empty() ? "." : parent);
  return true;
}

bool RemoveFile(const std::string& path) {
  const bool removed = ::unlink(path.c_str()) == 0;
  const int error = errno;
  ReleaseHeld(path);
  errno = error;
  return removed;
}

bool RemoveEmptyFolder(const std::string& path) {
  const bool removed = ::rmdir(path.c_str()) == 0;
  const int error = errno;
  // Whether or not it went, the folder is no longer in use.
  ReleaseHeld(path);
  errno = error;
  return removed;
}

bool MakeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool EnsureFolder(const std::string& folder) {
  if (folder.empty()) return false;
  struct stat st;
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::string parent = ParentFolder(folder);
  if (!parent.empty()) EnsureFolder(parent);  // its failure shows in the mkdir below
  if (MakeFolder(folder)) return true;
  return errno == EEXIST && DirectoryExists(folder);  // made meanwhile by someone else
}

std::string ParentFolder(std::string_view path) {
  auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string FileName(std::string_view path) {
  auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string JoinPath(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  std::string out(a);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  while (!b.empty() && b.front() == '/') b.remove_prefix(1);
  if (out.back() != '/') out += '/';
  out += b;
  return out;
}

std::string NormalizePath(std::string_view path) {
  bool absolute = !path.empty() && path.front() == '/';
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!absolute) {
        parts.push_back(part);
      }
      continue;
    }
    parts.push_back(part);
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  if (out.empty()) out = ".";
  return out;
}

bool IsInsideFolder(std::string_view path, std::string_view folder) {
  std::string p = NormalizePath(path), f = NormalizePath(folder);
  if (p.size() < f.size() || p.compare(0, f.size(), f) != 0) return false;
  return p.size() == f.size() || f == "/" || p[f.size()] == '/';
}

std::string MakeUniqueTempFile(const std::string& folder, std::string_view prefix,
                               bool holdLock) {
  for (int i = 0; i < kUniqueNameTries; ++i) {
    std::string path = JoinPath(folder, std::string(prefix) + RandomHex() + ".tmp");
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      if (!holdLock) {
        ::close(fd);
        return path;
      }
      // A clean-up that locked the new file first removes it: another name.
      if (Hold(path, fd)) return path;
      continue;
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

std::string MakeUniqueTempFolder(const std::string& folder, std::string_view prefix) {
  for (int i = 0; i < kUniqueNameTries; ++i) {
    std::string path = JoinPath(folder, std::string(prefix) + RandomHex() + ".tmp");
    if (::mkdir(path.c_str(), 0700) == 0) {
      // Made and locked are one step for everybody else: a clean-up that
      // locked the empty folder before us removes it, and we take another
      // name instead of using a folder that is about to go.
      const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd >= 0 && Hold(path, fd)) return path;
      continue;
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace devidu::platform
