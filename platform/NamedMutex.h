// A lock shared by all processes of the user, named like the platform's
// named mutexes. It is an flock() on "<folder>/<name>.lock" (mode 0600,
// made with its folder when missing); the kernel releases it when the
// holder dies.
#pragma once

#include <string>

namespace devidu::platform {

class NamedMutex {
 public:
  enum class Result {
    Acquired,       // this object holds the lock
    HeldByAnother,  // another holder, in this or another process, has it
    NoLockFile,     // the lock file cannot be made or locked: nobody holds it
  };

  // An empty folder (no home known) gives a lock that is never acquired.
  NamedMutex(std::string name, std::string folder);
  ~NamedMutex();  // releases a held lock
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // Takes the lock without waiting.
  Result Acquire();
  // Acquire() == Result::Acquired.
  bool TryLock() { return Acquire() == Result::Acquired; }
  void Unlock();
  bool Held() const { return fd_ >= 0; }
  const std::string& LockFilePath() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
  int fd_ = -1;
};

}  // namespace devidu::platform
