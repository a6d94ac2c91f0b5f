// A scripted TCP server for tests, running in a thread of the test binary
// on 127.0.0.1 at a free port, plain or over TLS. Each accepted connection
// plays the next script (the last one again when they run out): read the
// request head, send bytes in pieces with pauses (or the same bytes
// endlessly), then close, reset or stay silent. The request bytes of every
// connection are recorded.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace devidu::test {

class ConnectionScript {
 public:
  enum class Ending {
    Close,               // orderly close (TLS: close_notify, then FIN) after the bytes
    CloseWithoutNotify,  // TLS: FIN without close_notify; plain: as Close
    Reset,               // abortive close (RST, SO_LINGER 0)
    Silent,              // keep the connection open and say nothing until the server stops
  };
  struct Chunk {
    std::string Bytes;
    std::size_t PieceSize = 0;           // 0: all at once
    std::chrono::milliseconds Pause{0};  // after each piece
    bool Endless = false;                // again and again until the client goes
  };

  // Sends `bytes` in pieces of `pieceSize` (0: whole) with `pause` after each.
  ConnectionScript& Send(std::string bytes, std::size_t pieceSize = 0,
                         std::chrono::milliseconds pause = std::chrono::milliseconds(0));
  // Sends `bytes` over and over (with `pause` after each time) until the
  // client goes away or the server stops; later chunks are never reached.
  ConnectionScript& SendEndlessly(std::string bytes,
                                  std::chrono::milliseconds pause = std::chrono::milliseconds(0));
  ConnectionScript& Pause(std::chrono::milliseconds pause);
  ConnectionScript& ThenClose();
  ConnectionScript& ThenCloseWithoutNotify();
  ConnectionScript& ThenReset();
  ConnectionScript& ThenStaySilent();
  // Start sending at once, without waiting for the request's blank line.
  ConnectionScript& WithoutRequest();

  const std::vector<Chunk>& Chunks() const { return m_chunks; }
  Ending GetEnding() const { return m_ending; }
  bool ReadsRequest() const { return m_readRequest; }

 private:
  std::vector<Chunk> m_chunks;
  Ending m_ending = Ending::Close;
  bool m_readRequest = true;
};

// Convenience: a whole answer sent at once, then closed.
ConnectionScript Reply(std::string bytes);

// An HTTP/1.0 "200 OK" answer carrying `body` with its Content-Length.
inline std::string Http200(const std::string& body) {
  return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The certificate chain and key (PEM files) a TLS server presents.
struct ServerIdentity {
  std::string CertFile;
  std::string KeyFile;
};

class LoopbackServer {
 public:
  explicit LoopbackServer(std::vector<ConnectionScript> scripts,
                          std::optional<ServerIdentity> tls = std::nullopt);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const { return m_port; }
  // "http://127.0.0.1:<port>" (TLS: "https://") followed by `path`.
  std::string Url(const std::string& path = "/") const;
  // The bytes received on each connection so far, in accept order.
  std::vector<std::string> Requests() const;
  int ConnectionCount() const;

 private:
  void Run();
  void Play(int fd, const ConnectionScript& script, std::size_t index);
  // Sleeps, or returns false at once when the server is stopping.
  bool Wait(std::chrono::milliseconds pause) const;

  std::vector<ConnectionScript> m_scripts;
  void* m_tlsContext = nullptr;  // SSL_CTX when serving TLS
  int m_listenFd = -1;
  int m_stopPipe[2] = {-1, -1};
  int m_port = 0;
  mutable std::mutex m_mutex;
  std::vector<std::string> m_requests;
  std::thread m_thread;
};

}  // namespace devidu::test
