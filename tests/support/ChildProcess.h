// Child processes for end-to-end tests: the real `devidu` binary run with
// the test's environment (a SandboxHome's XDG folders), its standard output
// and error going to a file, optionally with a file-size limit, and
// helpers that hold a lock in a forked child.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/Unprivileged.h"

namespace devidu::test {

struct ChildOptions {
  // RLIMIT_FSIZE of the child (SIGXFSZ ignored, so writes past it fail
  // with EFBIG as on a full disk).
  std::optional<rlim_t> FileSizeLimit;
  // Standard error to a file of its own (created or emptied) instead of
  // the output file.
  std::optional<std::string> ErrorFile;
  // The user the child runs as (tests/support/Unprivileged.h); the test's
  // own when not set.
  std::optional<UserIds> User;
};

class ChildProcess {
 public:
  // Starts `argv[0]` with the rest as arguments; output (stdout and
  // stderr) goes to `outputFile`, which is created or emptied.
  ChildProcess(const std::vector<std::string>& argv, const std::string& outputFile,
               const ChildOptions& options = {});
  ~ChildProcess();  // kills and reaps a child still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // Waits for the end: the exit code, or 128 + signal number.
  int Wait();
  // True when the child has ended (reaped); Wait() then returns at once.
  bool Ended();
  void Kill(int signal);
  std::string Output() const;

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  std::string outputFile_;
};

struct RunResult {
  int ExitCode = -1;
  std::string Output;
  std::string Errors;  // stderr, when it had a file of its own (ErrorFile)
};

// Runs `argv` to its end.
RunResult RunToEnd(const std::vector<std::string>& argv, const std::string& outputFile,
                   const ChildOptions& options = {});

#ifdef DEVIDU_EXE
// Runs the devidu executable under test to its end.
inline RunResult RunDevidu(std::vector<std::string> args, const std::string& outputFile,
                           const ChildOptions& options = {}) {
  args.insert(args.begin(), DEVIDU_EXE);
  return RunToEnd(args, outputFile, options);
}
#endif

// A forked child that holds platform::NamedMutex(name, folder) until it is
// killed; by default the update lock's folder (VendorDataFolder()). The
// constructor returns once the lock is held (or the child failed).
class LockHolder {
 public:
  explicit LockHolder(const std::string& name, const std::string& folder = {});
  ~LockHolder();  // kills and reaps it if still alive
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  bool Holding() const { return holding_; }
  // SIGKILL, then reaps it.
  void KillHard();

 private:
  pid_t pid_ = -1;
  bool holding_ = false;
};

}  // namespace devidu::test
