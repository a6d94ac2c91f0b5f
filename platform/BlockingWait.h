// While a blocking call (connect, send, receive) waits, the window back end
// in use may repaint: the call waits in short slices and runs the hook
// between them. The hook must not take user input. No hook: plain waiting.
#pragma once

#include <functional>

namespace devidu::platform {

void SetBlockingWaitHook(std::function<void()> hook);
// Runs the hook if one is set (called by the socket layer between slices).
void RunBlockingWaitHook();

}  // namespace devidu::platform
