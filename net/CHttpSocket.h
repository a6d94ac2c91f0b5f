// One HTTP/1.0 connection with the readers the module needs: lines (8-bit or
// UTF-16LE), the answer's head, and body blocks. It knows no URLs: the
// caller connects it (OpenHttpConnection), sends the request, reads the
// answer, and closes it. One object serves a request and its redirects.
//
// Every reader takes bytes from the front of one receive buffer of
// kRecvBufferSize bytes and moves the rest down; a receive error or the end
// of the connection empties the buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/HttpTunables.h"
#include "platform/ByteStream.h"

namespace devidu::net {

class CHttpSocket {
 public:
  CHttpSocket();
  ~CHttpSocket();
  CHttpSocket(const CHttpSocket&) = delete;
  CHttpSocket& operator=(const CHttpSocket&) = delete;

  // Takes over a connected stream (closing any previous one) with an empty
  // buffer. OpenHttpConnection does this; tests hand in their own streams.
  void Attach(std::unique_ptr<platform::ByteStream> stream);
  bool IsOpen() const { return m_stream != nullptr; }

  // Sends all bytes; result `length`, or -1 on failure or when not open.
  int Send(const void* data, int length);
  // One receive from the connection: >0 bytes, 0 at the end, -1 on error.
  int Receive(void* buffer, int length);
  // Closes the connection; the object may be attached again.
  void Close();

  // The next line of the answer, line end included. `wide` = 0: 8-bit text
  // up to byte 0x0A, converted from the 8-bit code page (stopping at a zero
  // byte); non-zero: UTF-16LE up to the code unit 0x000A at an even offset.
  // Result: bytes taken for the line (line end included); at the end of the
  // connection the bytes of a partial line; 0 at the end with nothing
  // buffered; -1 on a receive error. A full buffer without a line end is
  // handed out whole and reading goes on. `line` is written only when the
  // result is positive.
  int ReceiveLine(std::string& line, int wide);

  // Reads the status line and the headers up to the blank line.
  // 0: status "200"; the body follows.
  // 1: no status line, one not starting with "HTTP" or without a space, a
  //    receive error, or the end of the connection before the blank line.
  // 2: a "Location:" header (any case): `location` holds its trimmed value
  //    and the rest of the answer has been read and dropped (any status).
  // 3: any other status, read up to the blank line.
  int ReceiveHeader(std::string& location);
  // The same, and the value of the last header named `headerName` (given
  // without colon, compared without case over its length) goes to
  // `headerValue`, trimmed and with one leading ':' removed; untouched when
  // no such header came.
  int ReceiveHeader(const std::string& headerName, std::string& headerValue, std::string& location);

  // Up to `count` body bytes into `data` (cleared first). Result: the bytes
  // delivered; fewer than `count` only when the connection has ended (0:
  // ended with nothing more); -1 on a receive error.
  int ReceiveData(std::size_t count, std::vector<std::uint8_t>& data);

  // Reads and drops lines until the connection ends or fails.
  void SkipResponse();

 private:
  // Takes `count` bytes off the front of the buffer.
  void Consume(std::size_t count);
  std::string TakeLine(std::size_t bytes, int wide);
  int ReceiveHeaderImpl(const std::string* headerName, std::string* headerValue,
                        std::string& location);

  std::unique_ptr<platform::ByteStream> m_stream;
  std::array<char, kRecvBufferSize> m_recvBuffer;
  int m_recvCount;
};

}  // namespace devidu::net
