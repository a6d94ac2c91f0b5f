/*
 * Keeps the first interruption signal in an atomic flag that the handlers set and the rest of the
 * program polls. It can also wake an event loop through a non-blocking pipe, whose write end the
 * handler reads from a second atomic. A separate atomic flag records whether partial downloads
 * were kept.
 */
#include "devidu/platform/Interruption.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace devidu::platform {
namespace {

// Lock-free and async-signal-safe: the handler does nothing but store, and
// write one byte to a pipe once one is wanted.
std::atomic<int> receivedSignal{0};
std::atomic<int> wakeWriteEnd{-1};

void RecordSignal(int signal) noexcept {
  int none = 0;
  // The exchange succeeds only while the flag is 0, so a later signal never overwrites the first.
  receivedSignal.compare_exchange_strong(none, signal);
}

extern "C" void OnInterruptionSignal(int signal) {
  RecordSignal(signal);
  const int fd = wakeWriteEnd.load();
  if (fd < 0) return;
  const int saved = errno;  // the interrupted code may be reading errno
  const unsigned char number = static_cast<unsigned char>(signal);
  // The pipe is non-blocking, so when it is full the write fails and the byte is lost instead of
  // stalling the handler.
  [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
  errno = saved;
}

}  // namespace

void InstallInterruptionHandlers() {
  struct sigaction action {};
  action.sa_handler = OnInterruptionSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking wait returns with EINTR
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void RemoveInterruptionHandlers() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
}

bool InterruptionRequested() noexcept { return receivedSignal.load() != 0; }

int InterruptionSignal() noexcept { return receivedSignal.load(); }

int InterruptionExitStatus() noexcept {
  switch (receivedSignal.load()) {
    case 0:
      return 0;
    case SIGINT:
      return 130;
    default:
      return 143;
  }
}

void RequestInterruption(int signal) noexcept { RecordSignal(signal); }

int InterruptionWakeDescriptor() {
  // The function-local static runs this once. The write end is stored only after the pipe exists,
  // so the handler sees either -1 or a working descriptor.
  static const int readEnd = [] {
    int ends[2];
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return -1;
    wakeWriteEnd.store(ends[1]);
    return ends[0];
  }();
  return readEnd;
}

void ResetInterruption() noexcept { receivedSignal.store(0); }

namespace {
std::atomic<bool> partialDownloadsKept{false};
}  // namespace

void NotePartialDownloadsKept() noexcept { partialDownloadsKept.store(true); }
bool PartialDownloadsKept() noexcept { return partialDownloadsKept.load(); }

}  // namespace devidu::platform
