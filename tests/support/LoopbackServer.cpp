#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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
ConnectionScript& ConnectionScript::Pause(std::chrono::milliseconds pause) {
  m_chunks.push_back({std::string(), 0, pause});
  return *this;
}
ConnectionScript& ConnectionScript::ThenClose() {
  m_ending = Ending::Close;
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

ConnectionScript Reply(std::string bytes) { return ConnectionScript().Send(std::move(bytes)); }

LoopbackServer::LoopbackServer(std::vector<ConnectionScript> scripts)
    : m_scripts(std::move(scripts)) {
  if (m_scripts.empty()) m_scripts.emplace_back();
  if (::pipe2(m_stopPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(m_listenFd, 16) != 0 ||
      ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    throw std::runtime_error("loopback server: cannot listen");
  }
  m_port = ntohs(addr.sin_port);
  m_thread = std::thread([this] { Run(); });
}

LoopbackServer::~LoopbackServer() {
  const char stop = 1;
  [[maybe_unused]] const ssize_t n = ::write(m_stopPipe[1], &stop, 1);
  if (m_thread.joinable()) m_thread.join();
  ::close(m_listenFd);
  ::close(m_stopPipe[0]);
  ::close(m_stopPipe[1]);
}

std::string LoopbackServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> LoopbackServer::Requests() const {
  std::lock_guard lock(m_mutex);
  return m_requests;
}

int LoopbackServer::ConnectionCount() const {
  std::lock_guard lock(m_mutex);
  return static_cast<int>(m_requests.size());
}

bool LoopbackServer::Wait(std::chrono::milliseconds pause) const {
  pollfd pfd{m_stopPipe[0], POLLIN, 0};
  return ::poll(&pfd, 1, static_cast<int>(pause.count())) == 0;
}

void LoopbackServer::Run() {
  for (std::size_t index = 0;; ++index) {
    pollfd fds[2] = {{m_stopPipe[0], POLLIN, 0}, {m_listenFd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[0].revents != 0) return;
    const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    {
      std::lock_guard lock(m_mutex);
      m_requests.emplace_back();
    }
    // Small pieces must leave as separate segments.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    Play(fd, m_scripts[std::min(index, m_scripts.size() - 1)], index);
  }
}

void LoopbackServer::Play(int fd, const ConnectionScript& script, std::size_t index) {
  // Reads what the client sends; false when the server stops or waited out.
  const auto readSome = [&](int timeoutMs) {
    pollfd fds[2] = {{m_stopPipe[0], POLLIN, 0}, {fd, POLLIN, 0}};
    if (::poll(fds, 2, timeoutMs) <= 0 || fds[0].revents != 0) return -1;
    char buf[4096];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n > 0) {
      std::lock_guard lock(m_mutex);
      m_requests[index].append(buf, static_cast<std::size_t>(n));
    }
    return static_cast<int>(n);
  };

  if (script.ReadsRequest()) {
    for (;;) {
      {
        std::lock_guard lock(m_mutex);
        if (m_requests[index].find("\r\n\r\n") != std::string::npos) break;
      }
      if (readSome(-1) <= 0) break;
    }
  }

  bool stopping = false;
  for (const auto& chunk : script.Chunks()) {
    std::size_t sent = 0;
    do {
      const std::size_t piece = chunk.PieceSize == 0
                                    ? chunk.Bytes.size() - sent
                                    : std::min(chunk.PieceSize, chunk.Bytes.size() - sent);
      if (piece > 0 && ::send(fd, chunk.Bytes.data() + sent, piece, MSG_NOSIGNAL) !=
                           static_cast<ssize_t>(piece)) {
        stopping = true;
        break;
      }
      sent += piece;
      if (chunk.Pause.count() > 0 && !Wait(chunk.Pause)) {
        stopping = true;
        break;
      }
    } while (sent < chunk.Bytes.size());
    if (stopping) break;
  }

  switch (script.GetEnding()) {
    case ConnectionScript::Ending::Reset: {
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
      // Half-close, then take what the client still sends, so that unread
      // bytes in our receive queue never turn the close into a reset.
      ::shutdown(fd, SHUT_WR);
      while (!stopping && readSome(static_cast<int>(kDrainLimit.count())) > 0) {
      }
      break;
  }
  ::close(fd);
}

}  // namespace devidu::test
