#include "devidu/platform/TlsStream.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <csignal>
#include <ctime>

#include "devidu/platform/Diagnostics.h"

namespace devidu::platform {
namespace {

bool IsNumericAddress(const std::string& host) {
  unsigned char buf[sizeof(in6_addr)];
  return ::inet_pton(AF_INET, host.c_str(), buf) == 1 ||
         ::inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

std::string TakeOpenSslError() {
  std::string text;
  while (const unsigned long code = ERR_get_error()) {
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    if (!text.empty()) text += "; ";
    text += buf;
  }
  return text;
}

// OpenSSL writes to the socket with write(), which raises SIGPIPE when the
// peer has gone; that must fail the call, not end the process. The signal is
// blocked for this thread while OpenSSL runs and a pending one is taken away.
class SigpipeGuard {
 public:
  SigpipeGuard() {
    sigset_t pipeSet;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    m_wasPending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeSet, &m_oldMask);
  }
  ~SigpipeGuard() {
    if (!m_wasPending) {
      sigset_t pipeSet;
      sigemptyset(&pipeSet);
      sigaddset(&pipeSet, SIGPIPE);
      const timespec zero{0, 0};
      while (sigtimedwait(&pipeSet, nullptr, &zero) > 0) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &m_oldMask, nullptr);
  }
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;

 private:
  sigset_t m_oldMask;
  bool m_wasPending = false;
};

}  // namespace

TlsStream::TlsStream(std::unique_ptr<TcpSocket> socket) : m_socket(std::move(socket)) {}

TlsStream::~TlsStream() {
  Close();
  if (m_ssl != nullptr) SSL_free(m_ssl);
  if (m_ctx != nullptr) SSL_CTX_free(m_ctx);
}

bool TlsStream::WaitAfter(int result) {
  switch (SSL_get_error(m_ssl, result)) {
    case SSL_ERROR_WANT_READ:
      return m_socket->WaitReadable() == WaitResult::Ready;
    case SSL_ERROR_WANT_WRITE:
      return m_socket->WaitWritable() == WaitResult::Ready;
    default:
      return false;
  }
}

ConnectError TlsStream::Handshake(const std::string& host) {
  if (!m_socket || !m_socket->IsOpen() || m_ssl != nullptr) return ConnectError::Handshake;
  ERR_clear_error();
  // A context per connection: it reads the trust store as the environment
  // names it now, and a connection is rare next to its transfer.
  m_ctx = SSL_CTX_new(TLS_client_method());
  bool ok = m_ctx != nullptr && SSL_CTX_set_min_proto_version(m_ctx, TLS1_2_VERSION) == 1 &&
            SSL_CTX_set_default_verify_paths(m_ctx) == 1;
  if (ok) {
    SSL_CTX_set_verify(m_ctx, SSL_VERIFY_PEER, nullptr);
    m_ssl = SSL_new(m_ctx);
    ok = m_ssl != nullptr && SSL_set_fd(m_ssl, m_socket->NativeHandle()) == 1;
  }
  if (ok) {
    if (IsNumericAddress(host)) {
      // An address is matched against the certificate's IP entries; SNI
      // carries names only.
      ok = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), host.c_str()) == 1;
    } else {
      ok = SSL_set_tlsext_host_name(m_ssl, host.c_str()) == 1 &&
           SSL_set1_host(m_ssl, host.c_str()) == 1;
    }
  }
  SigpipeGuard noSigpipe;
  while (ok) {
    const int rc = SSL_connect(m_ssl);
    if (rc == 1) break;
    ok = WaitAfter(rc);
  }
  if (ok && SSL_get_verify_result(m_ssl) != X509_V_OK) ok = false;
  if (!ok) {
    m_lastError = TakeOpenSslError();
    if (m_ssl != nullptr) {
      const long verify = SSL_get_verify_result(m_ssl);
      if (verify != X509_V_OK) {
        m_lastError = std::string("certificate: ") + X509_verify_cert_error_string(verify) +
                      (m_lastError.empty() ? "" : "; " + m_lastError);
      }
    }
    Diagnose("TLS " + host + ": " + (m_lastError.empty() ? "handshake failed" : m_lastError));
    m_socket->Close();
    return ConnectError::Handshake;
  }
  m_usable = true;
  return ConnectError::None;
}

ssize_t TlsStream::Send(const char* data, std::size_t size) {
  if (!m_usable) return -1;
  SigpipeGuard noSigpipe;
  std::size_t sent = 0;
  while (sent < size) {
    ERR_clear_error();
    std::size_t written = 0;
    const int rc = SSL_write_ex(m_ssl, data + sent, size - sent, &written);
    if (rc == 1) {
      sent += written;
    } else if (!WaitAfter(rc)) {
      m_lastError = TakeOpenSslError();
      m_usable = false;
      return -1;
    }
  }
  return static_cast<ssize_t>(sent);
}

ssize_t TlsStream::Receive(char* buffer, std::size_t size) {
  if (!m_usable) return -1;
  SigpipeGuard noSigpipe;
  for (;;) {
    ERR_clear_error();
    std::size_t got = 0;
    const int rc = SSL_read_ex(m_ssl, buffer, size, &got);
    if (rc == 1) {
      m_socket->NoteReceived(got);
      return static_cast<ssize_t>(got);
    }
    if (SSL_get_error(m_ssl, rc) == SSL_ERROR_ZERO_RETURN) return 0;
    if (!WaitAfter(rc)) {
      m_lastError = TakeOpenSslError();
      m_usable = false;
      // A stream cut without close_notify ends here too ("unexpected eof
      // while reading"): no end of the body, a failure.
      if (!m_lastError.empty()) Diagnose("TLS receive: " + m_lastError);
      return -1;
    }
  }
}

void TlsStream::Close() {
  if (m_usable) {
    // One non-blocking close_notify; the peer's answer is not awaited.
    SigpipeGuard noSigpipe;
    ERR_clear_error();
    SSL_shutdown(m_ssl);
    m_usable = false;
  }
  if (m_socket) m_socket->Close();
}

}  // namespace devidu::platform
