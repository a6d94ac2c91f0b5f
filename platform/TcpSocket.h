// A blocking TCP connection. Every wait (connect, send, receive) runs in
// slices of kWaitSlice with RunBlockingWaitHook between them, and ends with
// an error after the time-outs of SocketTunables.h.
#pragma once

#include <chrono>
#include <string>

#include "platform/ByteStream.h"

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
  // Waits until the socket is readable (or writable), running the hook
  // between slices; TimedOut after the idle time-out.
  WaitResult WaitReadable() const;
  WaitResult WaitWritable() const;

 private:
  int m_fd = -1;
};

}  // namespace devidu::platform
