// A lock shared by all processes of the user, named like the platform's
// named mutexes. It is an flock() on "<RuntimeFolder>/<name>.lock"; the
// kernel releases it when the holder dies.
#pragma once

#include <string>

namespace devidu::platform {

class NamedMutex {
 public:
  explicit NamedMutex(std::string name);
  ~NamedMutex();  // releases a held lock
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // Takes the lock without waiting. False when another holder (in this or
  // another process) has it, or the lock file cannot be opened.
  bool TryLock();
  void Unlock();
  bool Held() const { return fd_ >= 0; }
  const std::string& LockFilePath() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace devidu::platform
