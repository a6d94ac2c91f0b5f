// The byte-stream seam under the HTTP client: a connected, ordered stream of
// bytes (a TCP socket, a TLS session, or an in-memory script in tests).
// Every call blocks until it can answer; none throws.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace devidu::platform {

class ByteStream {
 public:
  virtual ~ByteStream() = default;

  // Sends all `size` bytes. Result: `size`, or -1 when the stream failed
  // (peer gone, time-out, TLS error); then part of the bytes may have gone.
  virtual ssize_t Send(const char* data, std::size_t size) = 0;
  // Receives up to `size` bytes (size > 0). Result: the number received (>0),
  // 0 when the peer has ended the stream, -1 on an error or a time-out.
  virtual ssize_t Receive(char* buffer, std::size_t size) = 0;
  // Ends the stream; later calls fail. Closing twice is harmless.
  virtual void Close() = 0;
};

}  // namespace devidu::platform
