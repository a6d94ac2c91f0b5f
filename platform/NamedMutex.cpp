#include "platform/NamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/Files.h"
#include "platform/UserFolders.h"

namespace devidu::platform {

NamedMutex::NamedMutex(std::string name)
    : path_(JoinPath(RuntimeFolder(), std::move(name) + ".lock")) {}

NamedMutex::~NamedMutex() { Unlock(); }

bool NamedMutex::TryLock() {
  if (fd_ >= 0) return true;
  // Each object opens the file itself: flock() locks belong to the open
  // file, so two objects in one process exclude each other like two
  // processes do.
  int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void NamedMutex::Unlock() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace devidu::platform
