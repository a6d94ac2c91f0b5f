// Time-outs of the platform's blocking sockets. The defaults are the
// platform's own; tests shorten them through SetSocketTimeouts.
#pragma once

#include <chrono>
#include <cstddef>

namespace devidu::platform {

// Longest wait for name resolution's result to accept a connection.
inline constexpr std::chrono::milliseconds kConnectTimeout{30'000};
// An open connection that receives fewer than kMinTransferBytes within
// kTransferWindow fails the waiting receive: a silent server and one that
// trickles a byte now and then alike. A send that can go nowhere for
// kTransferWindow fails too.
inline constexpr std::chrono::milliseconds kTransferWindow{60'000};
inline constexpr std::size_t kMinTransferBytes = 1024;
// A blocking call waits in slices of this length and runs the blocking-wait
// hook between them, so the window back end can repaint.
inline constexpr std::chrono::milliseconds kWaitSlice{50};

struct SocketTimeouts {
  std::chrono::milliseconds Connect = kConnectTimeout;
  std::chrono::milliseconds Idle = kTransferWindow;  // the transfer window
  std::size_t MinBytes = kMinTransferBytes;          // per transfer window
};

// The time-outs in force for connections made from now on.
SocketTimeouts GetSocketTimeouts();
void SetSocketTimeouts(const SocketTimeouts& timeouts);

}  // namespace devidu::platform
