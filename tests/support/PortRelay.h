// A TCP relay for tests: listens on 127.0.0.1 at a given port and joins
// every connection it accepts to 127.0.0.1 at a target port, passing the
// bytes both ways untouched (TLS included) until either side ends. It lets
// a test put a real server that runs on a free port behind a fixed port,
// such as a scheme's default port.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace devidu::test {

class PortRelay {
 public:
  // Listens on 127.0.0.1:`port` and relays to 127.0.0.1:`target`. While
  // the port is in use (another test holding it) binding is tried again up
  // to `waitSeconds`. Null with `why` set when the port cannot be bound
  // (no privilege for a port below 1024, or still in use).
  static std::unique_ptr<PortRelay> Open(int port, int target, int waitSeconds, std::string& why);
  ~PortRelay();
  PortRelay(const PortRelay&) = delete;
  PortRelay& operator=(const PortRelay&) = delete;

  // Connections accepted so far.
  int Connections() const { return connections_.load(); }

 private:
  PortRelay(int listenFd, int target);
  void Run();
  void Pump(int client) const;

  int listenFd_;
  int target_;
  int stopPipe_[2] = {-1, -1};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

}  // namespace devidu::test
