// One HTTP/1.0 connection with the readers the module needs: lines (8-bit or
// UTF-16LE), the answer's head, and body blocks. It knows no URLs: the
// caller connects it (OpenHttpConnection), sends the request, reads the
// answer, and closes it. One object serves a request and its redirects.
//
// Every reader takes bytes from the front of one receive buffer of
// kRecvBufferSize bytes; a receive error or the end of the connection
// empties the buffer. Once a head with status 200 has been read, the body
// readers honour its Content-Length: they never hand out bytes past it, they
// stop at it without waiting for the end of the connection, and an end that
// comes before it is a receive error. The caller may cap the body besides
// (LimitBody): what the server announces is not trusted to be sane.
//
// The request is HTTP/1.0 and asks for no coding, so an answer has one
// framing only: its bytes up to Content-Length, or up to the end of the
// connection. A head that frames its body otherwise is a broken answer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "devidu/net/HttpTunables.h"
#include "devidu/platform/ByteStream.h"
#include "devidu/platform/TcpSocket.h"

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

  // ReceiveLine's form for the bytes as they come, converted from nothing
  // (a body known to be UTF-8).
  static constexpr int kRawLine = -1;

  // The next line of the answer, line end included. `wide` = 0: 8-bit text
  // up to byte 0x0A, converted from the 8-bit code page (stopping at a zero
  // byte); kRawLine: the bytes up to byte 0x0A unchanged; any other value:
  // UTF-16LE up to the code unit 0x000A at an even offset.
  // Result: bytes taken for the line (line end included); at the end of the
  // connection the bytes of a partial line; 0 at the end with nothing
  // buffered; -1 on a receive error. A full buffer without a line end is
  // handed out whole and reading goes on. `line` is written only when the
  // result is positive.
  int ReceiveLine(std::string& line, int wide);
  // From now on every byte ReceiveLine takes is also appended to `sink`,
  // exactly as it arrived (null: no copy). For a signature check over what
  // the server sent.
  void CopyLinesTo(std::string* sink) { m_lineCopy = sink; }

  // Reads the status line and the headers up to the blank line.
  // 0: status "200"; the body follows.
  // 1: no status line, one not starting with "HTTP" or without a space, a
  //    receive error, the end of the connection before the blank line, a
  //    head longer than kMaxHeadSize, or a status 200 or redirect answer
  //    whose head frames the body in a way we do not read: two
  //    "Content-Length" headers with different values, one whose value is
  //    not a plain decimal number, any "Transfer-Encoding", or a
  //    "Content-Encoding" other than "identity" (names in any case).
  // 2: a "Location:" header (any case; the first one counts): `location`
  //    holds its trimmed value and the body has been read and dropped: up
  //    to its Content-Length when it has one (no wait for the end of the
  //    connection), else up to the end of the connection, and never past
  //    the rest of kMaxHeadSize plus kMaxRedirectBody bytes (any status);
  //    the caller closes the connection.
  // 3: any other status, read up to the blank line.
  int ReceiveHeader(std::string& location);
  // The same, and the value of the last header named `headerName` (given
  // without colon, compared without case over its length) goes to
  // `headerValue`, trimmed and with one leading ':' removed; untouched when
  // no such header came.
  int ReceiveHeader(const std::string& headerName, std::string& headerValue, std::string& location);

  // With `accept` set, a head with status "206" is read like one with "200"
  // (result 0, the body follows, bounded by its Content-Length): a caller
  // that asked for a range takes the partial answer. Off by default.
  void AcceptPartialContent(bool accept) { m_acceptPartial = accept; }

  // True when the last request went unanswered because the connection
  // failed: it could not be sent whole, or the connection was reset or
  // ended before the head's blank line. Not for a head refused for what it
  // holds. A failure of the network, which may pass.
  bool HeadCut() const { return m_headCut; }

  // The three-character status code of the last head read ("" before one).
  const std::string& StatusCode() const { return m_statusCode; }
  // The trimmed value of the last header named `name` (compared without
  // case) in the last head read; empty when it had none. Kept: ETag,
  // Last-Modified, Content-Range and Retry-After.
  std::string HeaderValue(std::string_view name) const;

  // How the last OpenHttpConnection on this socket failed to connect
  // (ConnectError::None when it did not fail), so a caller can tell a
  // transient failure from a refused certificate.
  platform::ConnectError LastConnectError() const { return m_connectError; }
  void NoteConnectError(platform::ConnectError error) { m_connectError = error; }

  // Whether the last head read carried "Content-Length" (any case), and its
  // value. Without one the body ends at the end of the connection.
  bool HasContentLength() const { return m_hasLength; }
  std::uint64_t ContentLength() const { return m_contentLength; }

  // Caps the body of the answer whose head was read last at `limit` bytes,
  // whatever its head says. An announced Content-Length above the cap fails
  // the first body read, before any byte is handed out; without one, the
  // read that would take the body past the cap fails. Failures are receive
  // errors (-1) of the body readers, with the cause in the diagnostics.
  // Every head read lifts the cap.
  void LimitBody(std::uint64_t limit);
  // True once the body of the last head went past that cap: the body was
  // refused for what it is, not cut by the network.
  bool BodyOverLimit() const { return m_overLimitTold; }

  // Up to `count` body bytes into `data` (cleared first). Result: the bytes
  // delivered; fewer than `count` only when the body has ended (0: ended
  // with nothing more); -1 on a receive error, also when the connection
  // ended before the announced Content-Length.
  int ReceiveData(std::size_t count, std::vector<std::uint8_t>& data);

  // Up to `size` (> 0) body bytes into `buffer`, from the receive buffer
  // when it holds any, else straight from one receive of the connection.
  // Result: >0 bytes, 0 at the end of the body, -1 on a receive error (as
  // ReceiveData).
  int ReceiveBody(void* buffer, std::size_t size);

  // Reads and drops what the connection still sends, up to its end, a
  // failure or `limit` bytes.
  void SkipResponse(std::uint64_t limit = kMaxRedirectBody);

 private:
  // Takes `count` bytes off the front of the buffer.
  void Consume(std::size_t count);
  std::size_t Buffered() const { return m_recvEnd - m_recvStart; }
  void EmptyBuffer() { m_recvStart = m_recvEnd = 0; }
  // One receive from the connection within the body's announced length:
  // >0 bytes, 0 at the end of the body, -1 on an error or an early end.
  int Fill(char* buffer, std::size_t size);
  // Starts the body after a head with status 200.
  void BeginBody();
  std::string TakeLine(std::size_t bytes, int wide);
  // Whether the body must no longer be read: its head announced more than
  // the cap, or more than the cap has come. Reports it once.
  bool OverLimit();
  int ReceiveHeaderImpl(const std::string* headerName, std::string* headerValue,
                        std::string& location);

  std::unique_ptr<platform::ByteStream> m_stream;
  std::array<char, kRecvBufferSize> m_recvBuffer;
  // The unread bytes are m_recvBuffer[m_recvStart, m_recvEnd).
  std::size_t m_recvStart = 0;
  std::size_t m_recvEnd = 0;
  bool m_hasLength = false;
  std::uint64_t m_contentLength = 0;
  // With a Content-Length, body bytes not yet taken from the connection.
  bool m_inBody = false;
  std::uint64_t m_streamLeft = 0;
  std::string* m_lineCopy = nullptr;
  // The cap of LimitBody, and the body bytes taken from the connection.
  std::uint64_t m_bodyLimit = UINT64_MAX;
  std::uint64_t m_bodyReceived = 0;
  bool m_overLimitTold = false;
  bool m_acceptPartial = false;
  bool m_headCut = false;
  std::string m_statusCode;
  std::vector<std::pair<std::string, std::string>> m_keptHeaders;
  platform::ConnectError m_connectError = platform::ConnectError::None;
};

}  // namespace devidu::net
