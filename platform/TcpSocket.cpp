/*
 * Makes a non-blocking TCP socket act as a blocking one: every wait goes through WaitFor, which
 * polls in kWaitSlice slices, runs the blocking-wait hook between them, and gives up at its
 * deadline or on interruption. Connect resolves the host and tries its addresses in order under
 * one deadline. Receive counts bytes into a transfer window through NoteReceived, and WaitReadable
 * times out when a window ends without being renewed. The time-outs are process-wide atomics that
 * every socket reads afresh when it waits.
 */
#include "devidu/platform/TcpSocket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "devidu/platform/BlockingWait.h"
#include "devidu/platform/Diagnostics.h"
#include "devidu/platform/Interruption.h"
#include "devidu/platform/SocketTunables.h"
#include "devidu/platform/Text.h"

namespace devidu::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Atomics let SetSocketTimeouts run on one thread while sockets wait on another, with no lock;
// each value is read anew at every use.
std::atomic<std::chrono::milliseconds::rep> connectMs{kConnectTimeout.count()};
std::atomic<std::chrono::milliseconds::rep> idleMs{kTransferWindow.count()};
std::atomic<std::size_t> minBytes{kMinTransferBytes};

// Waits for `events` on `fd` until `deadline`, a slice at a time, so the
// window back end keeps painting while the caller's thread is blocked here.
WaitResult WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    // An interrupted run stops waiting at once; the signal itself ends the
    // poll below early (EINTR).
    if (InterruptionRequested()) return WaitResult::Failed;
    const auto now = Clock::now();
    if (now >= deadline) return WaitResult::TimedOut;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    // The extra 1 ms keeps a remainder under 1 ms from truncating to a zero-length poll: with 0.4
    // ms left the cast gives 0 ms, the poll waits 1 ms, and the next round's deadline check then
    // ends the loop.
    const auto slice = std::min(left + std::chrono::milliseconds(1), kWaitSlice);
    pollfd pfd{fd, events, 0};
    const int n = ::poll(&pfd, 1, static_cast<int>(slice.count()));
    if (n > 0) {
      // Errors and hang-ups are reported by the following send/recv.
      return WaitResult::Ready;
    }
    // EINTR and an empty slice both run the hook and go round again; any other poll error ends the
    // wait.
    if (n < 0 && errno != EINTR) return WaitResult::Failed;
    RunBlockingWaitHook();
  }
}

// "address:port" of a resolver answer, for diagnostics.
std::string NumericAddress(const addrinfo& ai) {
  char host[NI_MAXHOST];
  char port[NI_MAXSERV];
  if (::getnameinfo(ai.ai_addr, ai.ai_addrlen, host, sizeof host, port, sizeof port,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return "?";
  return ai.ai_family == AF_INET6 ? "[" + std::string(host) + "]:" + port
                                  : std::string(host) + ":" + port;
}

// Names under "invalid" never resolve (RFC 6761, 6.4); answering them here
// keeps the query off the network, where the configured DNS server would
// only say the same.
bool IsInvalidTldName(std::string_view host) {
  // A trailing dot is dropped, and the added leading dot lets bare "invalid" match as well as
  // names under it, while "notinvalid" becomes ".notinvalid", which does not end in ".invalid".
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);
  const std::string name = "." + ToLowerAscii(host);
  constexpr std::string_view tld = ".invalid";
  return name.size() >= tld.size() && name.compare(name.size() - tld.size(), tld.size(), tld) == 0;
}

Clock::time_point IdleDeadline() { return Clock::now() + std::chrono::milliseconds(idleMs.load()); }

}  // namespace

SocketTimeouts GetSocketTimeouts() {
  return {std::chrono::milliseconds(connectMs.load()), std::chrono::milliseconds(idleMs.load()),
          minBytes.load()};
}

// These apply to the next Connect, and to the next wait or receive of every socket, open ones
// included.
void SetSocketTimeouts(const SocketTimeouts& timeouts) {
  connectMs = timeouts.Connect.count();
  idleMs = timeouts.Idle.count();
  minBytes = timeouts.MinBytes;
}

TcpSocket::~TcpSocket() { Close(); }

ConnectError TcpSocket::Connect(const std::string& host, int port) {
  // Closing first keeps a reused socket from leaking its old descriptor; the deadline starts
  // before resolving, so resolution time counts against it.
  Close();
  const auto deadline = Clock::now() + std::chrono::milliseconds(connectMs.load());

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  const std::string where = host + ":" + service;
  // A port of 0 or 70000 is refused here, before any lookup.
  if (host.empty() || port <= 0 || port > 65535) {
    Diagnose("resolve " + where + ": no such host or port");
    return ConnectError::Resolve;
  }
  // getaddrinfo itself cannot be sliced; the resolver's own time-outs bound it.
  const int resolved = IsInvalidTldName(host)
                           ? EAI_NONAME
                           : ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  if (resolved != 0) {
    if (resolved == EAI_SYSTEM) {
      // EAI_SYSTEM leaves the cause in errno.
      DiagnoseSystemError("resolve " + host, errno);
    } else {
      Diagnose("resolve " + host + ": " + ::gai_strerror(resolved));
    }
    return ConnectError::Resolve;
  }

  // Each failed address overwrites this, so after the last address fails it reports that address's
  // cause, NoSocket or Refused.
  ConnectError error = ConnectError::Refused;
  for (addrinfo* ai = list; ai != nullptr; ai = ai->ai_next) {
    const int fd =
        ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) {
      DiagnoseSystemError("socket", errno);
      error = ConnectError::NoSocket;
      continue;
    }
    int rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
    int connectError = rc != 0 ? errno : 0;
    // A non-blocking connect normally answers EINPROGRESS; writability marks completion, and
    // SO_ERROR tells success from refusal. A Failed wait, such as on interruption, leaves rc
    // nonzero, so that address is closed as refused and the loop moves on.
    if (rc != 0 && errno == EINPROGRESS) {
      const WaitResult waited = WaitFor(fd, POLLOUT, deadline);
      if (waited == WaitResult::Ready) {
        int soError = 0;
        socklen_t len = sizeof soError;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
        rc = soError == 0 ? 0 : -1;
        connectError = soError;
      } else if (waited == WaitResult::TimedOut) {
        Diagnose("connect " + where + ": no answer within " +
                 std::to_string(connectMs.load() / 1000) + " s");
        ::close(fd);
        error = ConnectError::TimedOut;
        // The deadline is shared by all addresses, so the rest would time out at once.
        break;
      }
    }
    if (rc == 0) {
      // Requests are written in one piece; do not hold them back.
      const int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      m_fd = fd;
      // A new connection starts a fresh transfer window.
      m_windowStart = Clock::now();
      m_windowBytes = 0;
      error = ConnectError::None;
      break;
    }
    DiagnoseSystemError("connect " + NumericAddress(*ai), connectError);
    ::close(fd);
    error = ConnectError::Refused;
  }
  ::freeaddrinfo(list);
  return error;
}

WaitResult TcpSocket::WaitReadable() const {
  // A window that passed with enough bytes would have been renewed by
  // NoteReceived, so its end is the deadline.
  return WaitFor(m_fd, POLLIN, m_windowStart + std::chrono::milliseconds(idleMs.load()));
}

void TcpSocket::NoteReceived(std::size_t bytes) {
  m_windowBytes += bytes;
  // With MinBytes 1024, receives of 600 and then 500 bytes make 1100, which renews the window from
  // now; 600 alone leaves its start unchanged.
  if (m_windowBytes >= minBytes.load()) {
    m_windowStart = Clock::now();
    m_windowBytes = 0;
  }
}

// A send's window starts anew at each wait, so a send fails only after one full window with no
// room.
WaitResult TcpSocket::WaitWritable() const { return WaitFor(m_fd, POLLOUT, IdleDeadline()); }

ssize_t TcpSocket::Send(const char* data, std::size_t size) {
  if (m_fd < 0) return -1;
  std::size_t sent = 0;
  // Partial sends loop until everything is written, so on success the result is always size.
  while (sent < size) {
    // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE.
    const ssize_t n = ::send(m_fd, data + sent, size - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (WaitWritable() != WaitResult::Ready) return -1;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      DiagnoseSystemError("send", errno);
      return -1;
    }
  }
  return static_cast<ssize_t>(sent);
}

ssize_t TcpSocket::Receive(char* buffer, std::size_t size) {
  if (m_fd < 0) return -1;
  for (;;) {
    const ssize_t n = ::recv(m_fd, buffer, size, 0);
    if (n > 0) NoteReceived(static_cast<std::size_t>(n));
    // This returns at the first data, possibly fewer than size bytes; 0, a closed peer, is passed
    // on as is.
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      DiagnoseSystemError("receive", errno);
      return -1;
    }
    const WaitResult waited = WaitReadable();
    // Only a time-out is diagnosed; a Failed wait returns -1 silently.
    if (waited == WaitResult::TimedOut)
      Diagnose("receive: the server sent too little for too long");
    if (waited != WaitResult::Ready) return -1;
  }
}

// Safe to call twice; the destructor and Connect rely on it doing nothing when already closed.
void TcpSocket::Close() {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
}

}  // namespace devidu::platform
