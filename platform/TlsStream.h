// A TLS client session over a connected TcpSocket (directly to the server or
// through a proxy tunnel). The server's certificate chain is verified against
// the system trust store (OpenSSL's default paths, so SSL_CERT_FILE and
// SSL_CERT_DIR are honoured) and its name against the host asked for; the
// host name is sent as SNI. A session that cannot be verified is never used.
#pragma once

#include <memory>
#include <string>

#include "devidu/platform/ByteStream.h"
#include "devidu/platform/TcpSocket.h"

struct ssl_ctx_st;
struct ssl_st;

namespace devidu::platform {

class TlsStream final : public ByteStream {
 public:
  explicit TlsStream(std::unique_ptr<TcpSocket> socket);
  ~TlsStream() override;
  TlsStream(const TlsStream&) = delete;
  TlsStream& operator=(const TlsStream&) = delete;

  // Runs the handshake for `host` (a name or a numeric address, checked
  // against the certificate's names or addresses). None on success;
  // Handshake when the session failed or the certificate was refused (the
  // socket is closed then).
  ConnectError Handshake(const std::string& host);
  // OpenSSL's reason for the last failure, for diagnostics.
  const std::string& LastError() const { return m_lastError; }

  // After the peer ends the stream without TLS close_notify, Receive
  // reports an error: a cut-short session must not pass for a whole body.
  ssize_t Send(const char* data, std::size_t size) override;
  ssize_t Receive(char* buffer, std::size_t size) override;
  void Close() override;

 private:
  // Waits as OpenSSL asks after a call returned `result`; false = failed.
  bool WaitAfter(int result);

  std::unique_ptr<TcpSocket> m_socket;
  ssl_ctx_st* m_ctx = nullptr;
  ssl_st* m_ssl = nullptr;
  bool m_usable = false;
  std::string m_lastError;
};

}  // namespace devidu::platform
