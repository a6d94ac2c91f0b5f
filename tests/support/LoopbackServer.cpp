/*
 * Runs a scripted TCP server on a loopback port in its own thread, plain or over TLS. The
 * constructor binds port 0, reads back the port the kernel chose, and starts Run. Run accepts one
 * connection at a time and hands each to Play with the script for its index, and Play reads the
 * request head, sends the chunks and performs the ending. Every wait polls the stop pipe alongside
 * the socket. The destructor writes one byte to that pipe and nobody reads it, so every later poll
 * sees it and each loop unwinds. m_requests is shared with the test thread under m_mutex.
 */
#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace devidu::test {
namespace {

// How long a closing connection waits for the client to hang up before the
// server moves on; only bounds a misbehaving test.
constexpr std::chrono::milliseconds kDrainLimit{10'000};

}  // namespace

ConnectionScript& ConnectionScript::Send(std::string bytes, std::size_t pieceSize,
                                         std::chrono::milliseconds pause) {
  m_chunks.push_back({std::move(bytes), pieceSize, pause});
  return *this;
}
ConnectionScript& ConnectionScript::SendEndlessly(std::string bytes,
                                                  std::chrono::milliseconds pause) {
  // PieceSize 0 sends the whole bytes each round; Endless makes Play restart them until sending
  // fails or the server stops.
  m_chunks.push_back({std::move(bytes), 0, pause, true});
  return *this;
}
ConnectionScript& ConnectionScript::Pause(std::chrono::milliseconds pause) {
  // An empty chunk sends nothing, and Play only waits out its pause.
  m_chunks.push_back({std::string(), 0, pause});
  return *this;
}
ConnectionScript& ConnectionScript::ThenClose() {
  m_ending = Ending::Close;
  return *this;
}
ConnectionScript& ConnectionScript::ThenCloseWithoutNotify() {
  m_ending = Ending::CloseWithoutNotify;
  return *this;
}
ConnectionScript& ConnectionScript::ThenReset() {
  m_ending = Ending::Reset;
  return *this;
}
ConnectionScript& ConnectionScript::ThenStaySilent() {
  m_ending = Ending::Silent;
  return *this;
}
ConnectionScript& ConnectionScript::WithoutRequest() {
  m_readRequest = false;
  return *this;
}

// The default script waits for the request head and closes after sending.
ConnectionScript Reply(std::string bytes) { return ConnectionScript().Send(std::move(bytes)); }

LoopbackServer::LoopbackServer(std::vector<ConnectionScript> scripts,
                               std::optional<ServerIdentity> tls)
    : m_scripts(std::move(scripts)) {
  // With no scripts given, every connection gets a default script: it reads the request head,
  // sends nothing and closes.
  if (m_scripts.empty()) m_scripts.emplace_back();
  if (tls) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (ctx == nullptr || SSL_CTX_use_certificate_chain_file(ctx, tls->CertFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, tls->KeyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
      // OpenSSL accepts a null context here, so this also covers a failed SSL_CTX_new.
      SSL_CTX_free(ctx);
      throw std::runtime_error("loopback server: cannot load " + tls->CertFile);
    }
    m_tlsContext = ctx;
  }
  if (::pipe2(m_stopPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname reads back below.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(m_listenFd, 16) != 0 ||
      ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    throw std::runtime_error("loopback server: cannot listen");
  }
  m_port = ntohs(addr.sin_port);
  // The thread starts only after listen() and m_port are set, so a client connecting as soon as
  // the constructor returns is queued rather than refused.
  m_thread = std::thread([this] { Run(); });
}

LoopbackServer::~LoopbackServer() {
  const char stop = 1;
  // The byte is never read, so the pipe stays readable and each poll in Run, Play and Wait returns
  // at once.
  [[maybe_unused]] const ssize_t n = ::write(m_stopPipe[1], &stop, 1);
  if (m_thread.joinable()) m_thread.join();
  ::close(m_listenFd);
  ::close(m_stopPipe[0]);
  ::close(m_stopPipe[1]);
  // m_tlsContext is null for a plain server, and OpenSSL ignores a null context.
  SSL_CTX_free(static_cast<SSL_CTX*>(m_tlsContext));
}

std::string LoopbackServer::Url(const std::string& path) const {
  return std::string(m_tlsContext != nullptr ? "https" : "http") +
         "://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> LoopbackServer::Requests() const {
  std::lock_guard lock(m_mutex);
  // A copy is returned under the lock, because Play appends to these strings from the server
  // thread.
  return m_requests;
}

int LoopbackServer::ConnectionCount() const {
  std::lock_guard lock(m_mutex);
  // Each accepted connection adds a slot before its script plays, so this also counts connections
  // that sent nothing.
  return static_cast<int>(m_requests.size());
}

bool LoopbackServer::Wait(std::chrono::milliseconds pause) const {
  pollfd pfd{m_stopPipe[0], POLLIN, 0};
  // A timeout (0 ready) means the full pause passed; a readable stop pipe returns false before the
  // pause is over.
  return ::poll(&pfd, 1, static_cast<int>(pause.count())) == 0;
}

void LoopbackServer::Run() {
  // A client that hangs up while the server writes must not end the tests:
  // OpenSSL writes with write(), which raises SIGPIPE in this thread.
  sigset_t pipeSet;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  // Only this thread blocks SIGPIPE, which leaves the test thread's signal handling as it was.
  pthread_sigmask(SIG_BLOCK, &pipeSet, nullptr);
  for (std::size_t index = 0;; ++index) {
    pollfd fds[2] = {{m_stopPipe[0], POLLIN, 0}, {m_listenFd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[0].revents != 0) return;
    // Non-blocking sockets mean no read or write can hang; every wait goes through poll together
    // with the stop pipe.
    const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) continue;
    {
      std::lock_guard lock(m_mutex);
      // The slot is added before Play, so `index` is both the script choice and this connection's
      // position in m_requests.
      m_requests.emplace_back();
    }
    // Small pieces must leave as separate segments.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Connections past the list reuse the last script: with two scripts, connection index 3 plays
    // m_scripts[1].
    Play(fd, m_scripts[std::min(index, m_scripts.size() - 1)], index);
  }
}

void LoopbackServer::Play(int fd, const ConnectionScript& script, std::size_t index) {
  SSL* ssl = nullptr;
  // Waits until `fd` is ready for `events`; false when the server stops or
  // `timeoutMs` passed.
  const auto waitFor = [&](short events, int timeoutMs) {
    pollfd fds[2] = {{m_stopPipe[0], POLLIN, 0}, {fd, events, 0}};
    return ::poll(fds, 2, timeoutMs) > 0 && fds[0].revents == 0;
  };
  // Waits as OpenSSL asks after a call returned `rc`; false: give up.
  const auto waitTls = [&](int rc, int timeoutMs) {
    switch (SSL_get_error(ssl, rc)) {
      case SSL_ERROR_WANT_READ:
        return waitFor(POLLIN, timeoutMs);
      case SSL_ERROR_WANT_WRITE:
        return waitFor(POLLOUT, timeoutMs);
      default:
        return false;
    }
  };
  // Reads what the client sends; -1 when the server stops, waited out or
  // the connection failed, 0 at its end.
  const auto readSome = [&](int timeoutMs) {
    char buf[4096];
    for (;;) {
      // Bytes OpenSSL has already decrypted do not show on the socket, so polling would wait for
      // data already here; the wait is skipped while some are pending.
      if (ssl != nullptr && SSL_pending(ssl) == 0 && !waitFor(POLLIN, timeoutMs)) return -1;
      if (ssl == nullptr && !waitFor(POLLIN, timeoutMs)) return -1;
      ssize_t n = 0;
      if (ssl != nullptr) {
        std::size_t got = 0;
        const int rc = SSL_read_ex(ssl, buf, sizeof buf, &got);
        if (rc != 1) {
          const int error = SSL_get_error(ssl, rc);
          // The TLS layer needs more bytes before it has a record; the loop goes back to polling
          // for input.
          if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) continue;
          // SSL_ERROR_ZERO_RETURN is the client's close_notify and counts as an orderly end (0);
          // any other failure is -1.
          return error == SSL_ERROR_ZERO_RETURN ? 0 : -1;
        }
        n = static_cast<ssize_t>(got);
      } else {
        n = ::recv(fd, buf, sizeof buf, 0);
        // recv returning 0 is the client's FIN and falls through as 0; EAGAIN after poll reported
        // input is retried.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      }
      if (n > 0) {
        std::lock_guard lock(m_mutex);
        // Appended under the lock because Requests() may copy the strings at the same time.
        m_requests[index].append(buf, static_cast<std::size_t>(n));
      }
      return static_cast<int>(n);
    }
  };
  // Sends all bytes; false when the client went away or the server stops.
  const auto sendAll = [&](const char* data, std::size_t size) {
    std::size_t sent = 0;
    while (sent < size) {
      if (ssl != nullptr) {
        std::size_t written = 0;
        const int rc = SSL_write_ex(ssl, data + sent, size - sent, &written);
        if (rc == 1) {
          sent += written;
        } else if (!waitTls(rc, -1)) {
          return false;
        }
        continue;
      }
      // MSG_NOSIGNAL covers plain sends; TLS writes rely on SIGPIPE being blocked in Run.
      const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
      } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        if (!waitFor(POLLOUT, -1)) return false;
      } else {
        return false;
      }
    }
    return true;
  };

  bool stopping = false;
  if (m_tlsContext != nullptr) {
    ssl = SSL_new(static_cast<SSL_CTX*>(m_tlsContext));
    SSL_set_fd(ssl, fd);
    for (;;) {
      const int rc = SSL_accept(ssl);
      if (rc == 1) break;
      // The handshake is bounded by kDrainLimit. On failure `stopping` skips the request and the
      // chunks, but the ending below still runs.
      if (!waitTls(rc, static_cast<int>(kDrainLimit.count()))) {
        stopping = true;
        break;
      }
    }
  }

  if (!stopping && script.ReadsRequest()) {
    for (;;) {
      {
        std::lock_guard lock(m_mutex);
        // The whole accumulated buffer is searched, so a blank line split across two reads is
        // still found; body bytes after it are not awaited.
        if (m_requests[index].find("\r\n\r\n") != std::string::npos) break;
      }
      // The loop also stops when the client hangs up (0) or the server stops (-1) before the head
      // is complete.
      if (readSome(-1) <= 0) break;
    }
  }

  for (const auto& chunk : script.Chunks()) {
    if (stopping) break;
    std::size_t sent = 0;
    do {
      // With PieceSize 0 the rest goes at once; with 10 bytes and PieceSize 4 the pieces are 4, 4
      // and 2.
      const std::size_t piece = chunk.PieceSize == 0
                                    ? chunk.Bytes.size() - sent
                                    : std::min(chunk.PieceSize, chunk.Bytes.size() - sent);
      // The body runs once even for empty bytes, which is how a Pause chunk gets its wait without
      // sending anything.
      if (piece > 0 && !sendAll(chunk.Bytes.data() + sent, piece)) {
        stopping = true;
        break;
      }
      sent += piece;
      if (chunk.Pause.count() > 0 && !Wait(chunk.Pause)) {
        stopping = true;
        break;
      }
      // Resetting `sent` keeps the loop condition true forever, so an endless chunk only ends
      // through `stopping`.
      if (chunk.Endless && sent == chunk.Bytes.size()) sent = 0;
    } while (sent < chunk.Bytes.size());
  }

  switch (script.GetEnding()) {
    case ConnectionScript::Ending::Reset: {
      // Linger on with a zero timeout makes close() discard unsent data and send RST instead of
      // FIN.
      const linger abortive{1, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
      break;
    }
    case ConnectionScript::Ending::Silent:
      // Until the client hangs up or the server stops.
      while (readSome(-1) > 0) {
      }
      break;
    case ConnectionScript::Ending::Close:
    case ConnectionScript::Ending::CloseWithoutNotify:
      if (ssl != nullptr && !stopping && script.GetEnding() == ConnectionScript::Ending::Close) {
        // For CloseWithoutNotify, or plain TCP, only the TCP FIN follows.
        SSL_shutdown(ssl);  // close_notify; the client's answer is not awaited
      }
      // Half-close, then take what the client still sends, so that unread
      // bytes in our receive queue never turn the close into a reset.
      ::shutdown(fd, SHUT_WR);
      // Each wait is bounded by kDrainLimit, and draining ends at the client's FIN (recv 0) or a
      // hard error.
      while (!stopping && waitFor(POLLIN, static_cast<int>(kDrainLimit.count()))) {
        char buf[4096];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;
      }
      break;
  }
  // ssl is null for plain connections, and SSL_free accepts null.
  SSL_free(ssl);
  ::close(fd);
}

}  // namespace devidu::test
