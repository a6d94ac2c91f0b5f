// A blocking TCP connection. Every wait (connect, send, receive) runs in
// slices of kWaitSlice with RunBlockingWaitHook between them, and ends with
// an error after the time-outs of SocketTunables.h, or at once when the run
// is interrupted (platform/Interruption.h).
#pragma once

#include <chrono>
#include <string>

#include "devidu/platform/ByteStream.h"

namespace devidu::platform {

// Why a connect failed.
enum class ConnectError {
  None,
  NoSocket,   // the system gave no socket
  Resolve,    // the host name could not be resolved
  Refused,    // every address refused or was unreachable
  TimedOut,   // no address answered within the connect time-out
  Handshake,  // the secure session could not be set up (TLS, proxy tunnel)
};

// Result of waiting for a socket to become ready.
enum class WaitResult { Ready, TimedOut, Failed };

class TcpSocket final : public ByteStream {
 public:
  TcpSocket() = default;
  ~TcpSocket() override;
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // Resolves `host` (name or numeric address) and connects to the first
  // address that accepts, trying them in the resolver's order. The whole
  // attempt is bounded by the connect time-out. On failure the socket stays
  // closed.
  ConnectError Connect(const std::string& host, int port);

  ssize_t Send(const char* data, std::size_t size) override;
  ssize_t Receive(char* buffer, std::size_t size) override;
  void Close() override;

  bool IsOpen() const { return m_fd >= 0; }
  // The descriptor (non-blocking) for layers on top, such as TLS.
  int NativeHandle() const { return m_fd; }
  // Waits until the socket is readable, running the hook between slices;
  // TimedOut once the current transfer window has passed with fewer than
  // its minimum of bytes received.
  WaitResult WaitReadable() const;
  // Waits until the socket is writable; TimedOut after a transfer window.
  WaitResult WaitWritable() const;
  // Counts `bytes` received towards the transfer window (Receive does it;
  // a TLS session reading the descriptor itself reports its plain bytes).
  void NoteReceived(std::size_t bytes);

 private:
  int m_fd = -1;
  // The current transfer window: its start and the bytes received in it.
  std::chrono::steady_clock::time_point m_windowStart;
  std::size_t m_windowBytes = 0;
};

}  // namespace devidu::platform
