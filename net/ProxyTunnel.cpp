/*
 * Turns a socket already connected to an HTTP proxy into a tunnel to host:port. It sends one
 * CONNECT request, reads the answer's head one byte at a time, and accepts it only when the status
 * code begins with '2'. Every failure is reported through Diagnose and returned as Handshake.
 */
#include "devidu/net/ProxyTunnel.h"

#include "devidu/net/HttpTunables.h"
#include "devidu/platform/Diagnostics.h"
#include "devidu/platform/Text.h"

namespace devidu::net {

platform::ConnectError OpenProxyTunnel(platform::TcpSocket& socket, const std::string& host,
                                       int port) {
  const std::string authority = host + ":" + std::to_string(port);
  const std::string request =
      platform::Utf8ToAnsi("CONNECT " + authority + " HTTP/1.0\r\nHost: " + authority + "\r\n\r\n");
  if (socket.Send(request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
    return platform::ConnectError::Handshake;
  }

  // Byte by byte, so that nothing of the server's stream is read here: the
  // answer is short and the server speaks only after the TLS hello.
  std::string answer;
  while (!answer.ends_with("\r\n\r\n") && !answer.ends_with("\n\n")) {
    // Checked before each read, so at most kMaxTunnelAnswer bytes are held before giving up.
    if (answer.size() >= kMaxTunnelAnswer) {
      platform::Diagnose("proxy: CONNECT " + authority + ": answer longer than " +
                         std::to_string(kMaxTunnelAnswer) + " bytes");
      return platform::ConnectError::Handshake;
    }
    char c = 0;
    if (socket.Receive(&c, 1) != 1) {
      platform::Diagnose("proxy: CONNECT " + authority + ": the proxy ended the connection " +
                         (answer.empty() ? "without an answer" : "in the middle of its answer"));
      return platform::ConnectError::Handshake;
    }
    answer += c;
  }
  // "HTTP/1.x 2xx ..."
  const std::size_t space = answer.find(' ');
  // "HTTP/1.1 200 Connection established" has its first space at index 8 and '2' at 9, so it
  // passes; "HTTP/1.0 407 ..." is refused and its first line is reported.
  if (!answer.starts_with("HTTP/") || space == std::string::npos || space + 1 >= answer.size() ||
      answer[space + 1] != '2') {
    const std::string_view status = std::string_view(answer).substr(0, answer.find('\n'));
    platform::Diagnose("proxy: CONNECT " + authority + " refused: " +
                       std::string(platform::TrimRight(status)));
    return platform::ConnectError::Handshake;
  }
  return platform::ConnectError::None;
}

}  // namespace devidu::net
