/*
 * Keeps the installed back end in one unowned pointer; while it is null, CurrentBackend returns a
 * headless back end built on first use.
 */
#include "devidu/ui/Backend.h"

#include "devidu/platform/BlockingWait.h"
#include "devidu/ui/HeadlessBackend.h"
#include "devidu/ui/MessagePump.h"

namespace devidu::ui {
namespace {

Backend* current = nullptr;

HeadlessBackend& DefaultBackend() {
  static HeadlessBackend backend;
  return backend;
}

}  // namespace

Backend& CurrentBackend() { return current ? *current : DefaultBackend(); }
void SetBackend(Backend* backend) { current = backend; }

// Only forwards to the wait layer, which keeps the hook.
void SetPaintWhileWaiting(std::function<void()> paint) {
  platform::SetBlockingWaitHook(std::move(paint));
}

void PumpMessages() { CurrentBackend().PumpMessages(); }

}  // namespace devidu::ui
