// Time-outs of the platform's blocking sockets. The defaults are the
// platform's own; tests shorten them through SetSocketTimeouts.
#pragma once

#include <chrono>

namespace devidu::platform {

// Longest wait for name resolution's result to accept a connection.
inline constexpr std::chrono::milliseconds kConnectTimeout{30'000};
// An open connection that delivers no data (or accepts none) for this long
// fails the waiting call.
inline constexpr std::chrono::milliseconds kIdleTimeout{60'000};
// A blocking call waits in slices of this length and runs the blocking-wait
// hook between them, so the window back end can repaint.
inline constexpr std::chrono::milliseconds kWaitSlice{50};

struct SocketTimeouts {
  std::chrono::milliseconds Connect = kConnectTimeout;
  std::chrono::milliseconds Idle = kIdleTimeout;
};

// The time-outs in force for connections made from now on.
SocketTimeouts GetSocketTimeouts();
void SetSocketTimeouts(const SocketTimeouts& timeouts);

}  // namespace devidu::platform
