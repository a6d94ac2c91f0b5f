#include "devidu/platform/NamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "devidu/platform/Files.h"

namespace devidu::platform {

NamedMutex::NamedMutex(std::string name, std::string folder)
    : folder_(std::move(folder)),
      path_(folder_.empty() ? std::string() : JoinPath(folder_, name + ".lock")) {}

NamedMutex::~NamedMutex() { Unlock(); }

NamedMutex::Result NamedMutex::Acquire() {
  if (fd_ >= 0) return Result::Acquired;
  if (path_.empty()) return Result::NoLockFile;
  EnsureFolder(folder_);  // a failure shows in the open below
  // Each object opens the file itself: flock() locks belong to the open
  // file, so two objects in one process exclude each other like two
  // processes do. Reading is all a lock needs, and a link planted at the
  // name is not followed.
  int fd = ::open(path_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Result::NoLockFile;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? Result::HeldByAnother : Result::NoLockFile;
  }
  fd_ = fd;
  return Result::Acquired;
}

void NamedMutex::Unlock() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace devidu::platform
