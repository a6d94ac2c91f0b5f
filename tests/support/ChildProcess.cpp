/*
 * Runs a program in a forked child with its standard output and error sent to files, and holds a
 * named lock in another forked child. ChildProcess prepares the argument array, the output
 * descriptors and the file-size limit before fork(). The child then switches user, applies the
 * limit, redirects its streams and calls execv, while the parent closes its copies. status_ stays
 * -1 until a waitpid reaps the child, which lets Wait, Ended, Kill and the destructor share it and
 * reap at most once. LockHolder's child reports through a pipe whether TryLock succeeded, then
 * pauses until KillHard.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "devidu/host/DataFolders.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/NamedMutex.h"

namespace devidu::test {
namespace {

// A normal exit gives its code; a signal gives 128 plus its number, so SIGKILL (9) gives 137. Any
// other status gives -1.
int Decode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Retries only when waitpid was interrupted by a signal. Otherwise it returns the reaped pid, 0
// under WNOHANG while the child runs, or -1 on error.
int WaitFor(pid_t pid, int options, int* status) {
  for (;;) {
    pid_t r = ::waitpid(pid, status, options);
    if (r >= 0 || errno != EINTR) return static_cast<int>(r);
  }
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& outputFile,
                           const ChildOptions& options)
    : outputFile_(outputFile) {
  // Everything the child needs is prepared before fork(): after it only
  // async-signal-safe calls are made.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) throw std::runtime_error("cannot create " + outputFile);
  // Without ErrorFile both streams share the output descriptor, which is why err is closed only
  // when it differs from out.
  int err = out;
  if (options.ErrorFile) {
    err = ::open(options.ErrorFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (err < 0) {
      ::close(out);
      throw std::runtime_error("cannot create " + *options.ErrorFile);
    }
  }
  // The hard limit comes from getrlimit, and only the soft limit is replaced.
  rlimit limit{};
  if (options.FileSizeLimit) {
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = *options.FileSizeLimit;
  }
  pid_ = ::fork();
  if (pid_ < 0) {
    ::close(out);
    if (err != out) ::close(err);
    throw std::runtime_error("fork failed");
  }
  if (pid_ == 0) {
    // 126 marks a failed user switch and 127 a failed execv, so a test can tell these apart.
    if (options.User && !BecomeUser(*options.User)) ::_exit(126);
    if (options.FileSizeLimit) {
      ::signal(SIGXFSZ, SIG_IGN);  // an ignored disposition survives exec
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    // Standard input is /dev/null, so the child never reads the test's own input.
    int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull >= 0) ::dup2(devNull, STDIN_FILENO);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(out);
  if (err != out) ::close(err);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !Ended()) {
    ::kill(pid_, SIGKILL);
    Wait();
  }
}

int ChildProcess::Wait() {
  // A status already stored by Ended is decoded without a second waitpid.
  if (status_ == -1) WaitFor(pid_, 0, &status_);
  return Decode(status_);
}

bool ChildProcess::Ended() {
  if (status_ != -1) return true;
  int status = 0;
  // Under WNOHANG a running child returns 0, and status_ stays -1.
  if (WaitFor(pid_, WNOHANG, &status) == pid_) status_ = status;
  return status_ != -1;
}

void ChildProcess::Kill(int signal) {
  // Skips a child that is already reaped, because its pid may then belong to another process.
  if (!Ended()) ::kill(pid_, signal);
}

std::string ChildProcess::Output() const {
  return platform::ReadFileBytes(outputFile_).value_or(std::string());
}

RunResult RunToEnd(const std::vector<std::string>& argv, const std::string& outputFile,
                   const ChildOptions& options) {
  ChildProcess child(argv, outputFile, options);
  RunResult result;
  result.ExitCode = child.Wait();
  result.Output = child.Output();
  if (options.ErrorFile) result.Errors = platform::ReadFileBytes(*options.ErrorFile).value_or("");
  return result;
}

LockHolder::LockHolder(const std::string& name, const std::string& folder) {
  // Made before fork(): the child makes no allocation of its own.
  platform::NamedMutex mutex(name, folder.empty() ? VendorDataFolder() : folder);
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::close(ready[0]);
    // Writes 1 when the lock was taken and 0 when it was not.
    char held = mutex.TryLock() ? 1 : 0;
    (void)::write(ready[1], &held, 1);
    for (;;) ::pause();  // holds the lock until killed
  }
  ::close(ready[1]);
  char held = 0;
  ssize_t n;
  // If the child dies before writing, read returns 0 and holding_ ends false.
  do {
    n = ::read(ready[0], &held, 1);
  } while (n < 0 && errno == EINTR);
  ::close(ready[0]);
  holding_ = n == 1 && held == 1;
}

LockHolder::~LockHolder() { KillHard(); }

void LockHolder::KillHard() {
  // Setting pid_ to -1 afterwards makes a later call, including the destructor's, do nothing.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  WaitFor(pid_, 0, &status);
  pid_ = -1;
  holding_ = false;
}

}  // namespace devidu::test
