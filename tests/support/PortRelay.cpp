/*
 * Relays TCP from a fixed loopback port to another loopback port. Open binds the fixed port,
 * retrying while it is in use, and then the constructor starts a thread running Run. Run accepts
 * one connection at a time and Pump copies bytes both ways between that client and a fresh
 * connection to the target until both directions have ended. The destructor writes an unread byte
 * to the stop pipe, which the polls in Run and Pump both watch, then joins the thread.
 */
#include "tests/support/PortRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace devidu::test {
namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  return addr;
}

// Writes all bytes; false when the peer is gone.
bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // send may take fewer bytes than asked, so the loop advances by what it took; 0 or an error
    // other than EINTR means the peer is gone.
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::unique_ptr<PortRelay> PortRelay::Open(int port, int target, int waitSeconds,
                                           std::string& why) {
  // With waitSeconds 3, the 200 ms sleeps below allow about fifteen bind attempts before giving
  // up.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
  for (;;) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("relay: no socket");
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in addr = Loopback(port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
        ::listen(fd, 16) == 0)
      return std::unique_ptr<PortRelay>(new PortRelay(fd, target));
    const int error = errno;
    ::close(fd);
    why = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(error);
    // Only EADDRINUSE is retried; errors such as EACCES return null at once, with `why` holding
    // the last error.
    if (error != EADDRINUSE || std::chrono::steady_clock::now() >= deadline) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

PortRelay::PortRelay(int listenFd, int target) : listenFd_(listenFd), target_(target) {
  if (::pipe2(stopPipe_, O_CLOEXEC) != 0) throw std::runtime_error("relay: no pipe");
  thread_ = std::thread([this] { Run(); });
}

PortRelay::~PortRelay() {
  const char stop = 1;
  [[maybe_unused]] const ssize_t n = ::write(stopPipe_[1], &stop, 1);
  if (thread_.joinable()) thread_.join();
  ::close(listenFd_);
  ::close(stopPipe_[0]);
  ::close(stopPipe_[1]);
}

// One connection at a time: the module's requests are sequential.
void PortRelay::Run() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    // The client socket stays blocking; poll decides when recv is called.
    const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // Counted before Pump, so a connection whose target refuses still counts.
    ++connections_;
    Pump(client);
    ::close(client);
  }
}

void PortRelay::Pump(int client) const {
  const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in addr = Loopback(target_);
  if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    // When the target refuses, Run closes the client without having sent it any bytes.
    if (server >= 0) ::close(server);
    return;
  }
  std::vector<char> buffer(16 * 1024);
  bool open[2] = {true, true};  // client -> server, server -> client
  while (open[0] || open[1]) {
    pollfd fds[3] = {{client, static_cast<short>(open[0] ? POLLIN : 0), 0},
                     {server, static_cast<short>(open[1] ? POLLIN : 0), 0},
                     {stopPipe_[0], POLLIN, 0}};
    if (::poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Stopping closes both sockets mid-transfer; Run closes the client.
    if (fds[2].revents != 0) break;
    for (int side = 0; side < 2; ++side) {
      if (!open[side] || fds[side].revents == 0) continue;
      const int from = side == 0 ? client : server;
      const int to = side == 0 ? server : client;
      const ssize_t n = ::recv(from, buffer.data(), buffer.size(), 0);
      // A forwarded read keeps its direction open; the other direction is handled in the same pass
      // when it is ready too.
      if (n > 0 && SendAll(to, buffer.data(), static_cast<std::size_t>(n))) continue;
      // The end (or an error) of one direction is passed on as a half close.
      open[side] = false;
      ::shutdown(to, SHUT_WR);
    }
  }
  ::close(server);
}

}  // namespace devidu::test
