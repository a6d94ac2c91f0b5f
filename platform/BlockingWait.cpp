#include "devidu/platform/BlockingWait.h"

#include <utility>

namespace devidu::platform {
namespace {

std::function<void()>& Hook() {
  static std::function<void()> hook;
  return hook;
}

// A hook that itself ends up in a blocking call (a repaint that waits on a
// socket) must not recurse into itself.
thread_local bool insideHook = false;

}  // namespace

void SetBlockingWaitHook(std::function<void()> hook) { Hook() = std::move(hook); }

void RunBlockingWaitHook() {
  auto& hook = Hook();
  if (!hook || insideHook) return;
  struct Guard {
    Guard() { insideHook = true; }
    ~Guard() { insideHook = false; }
  } guard;
  hook();
}

}  // namespace devidu::platform
