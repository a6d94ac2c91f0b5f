#include "devidu/platform/Interruption.h"

#include <atomic>
#include <csignal>

namespace devidu::platform {
namespace {

// Lock-free and async-signal-safe: the handler does nothing but store.
std::atomic<int> receivedSignal{0};

extern "C" void OnInterruptionSignal(int signal) {
  int none = 0;
  receivedSignal.compare_exchange_strong(none, signal);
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

void RequestInterruption(int signal) noexcept { OnInterruptionSignal(signal); }

void ResetInterruption() noexcept { receivedSignal.store(0); }

namespace {
std::atomic<bool> partialDownloadsKept{false};
}  // namespace

void NotePartialDownloadsKept() noexcept { partialDownloadsKept.store(true); }
bool PartialDownloadsKept() noexcept { return partialDownloadsKept.load(); }

}  // namespace devidu::platform
