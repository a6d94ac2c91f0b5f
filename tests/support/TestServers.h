// The real servers on loopback started by the CTest fixture (nginx over
// HTTP and HTTPS, tinyproxy), as described by the file the fixture's start
// script writes into the build folder.
#pragma once

#include <optional>
#include <string>

namespace devidu::test {

struct TestServers {
  int HttpPort = 0;       // nginx, plain HTTP
  int HttpsPort = 0;      // nginx, certificate of the test CA for 127.0.0.1 and localhost
  int WrongHostPort = 0;  // nginx, certificate of the test CA for another host name
  int UntrustedPort = 0;  // nginx, self-signed certificate for 127.0.0.1 and localhost
  int ProxyPort = 0;      // tinyproxy
  std::string CaFile;     // the test CA's certificate (PEM), for SSL_CERT_FILE
  std::string Docroot;    // served by every nginx port; tests may add files
  std::string AccessLog;  // nginx's access log (request lines as received)
  std::string ProxyLog;   // tinyproxy's log

  // "http://127.0.0.1:<HttpPort>/" + name, and the https form.
  std::string HttpUrl(const std::string& name) const;
  std::string HttpsUrl(const std::string& name, const std::string& host = "127.0.0.1") const;
};

// The file the start script writes.
std::string TestServersFile();
// The servers, or nothing when the fixture has not run.
std::optional<TestServers> LoadTestServers();

// Sets `servers` (a TestServers) from the running fixture, or skips the
// test when the servers are not up (the test binary run by hand, outside
// CTest).
#define DEVIDU_REQUIRE_TEST_SERVERS(servers)                                         \
  do {                                                                              \
    auto loaded_ = ::devidu::test::LoadTestServers();                               \
    if (!loaded_)                                                                   \
      GTEST_SKIP() << "test servers not running (CTest fixture devidu_servers): "   \
                   << ::devidu::test::TestServersFile();                            \
    servers = *loaded_;                                                             \
  } while (0)

// Writes `content` to Docroot/`name` and returns its path.
std::string PutDocrootFile(const TestServers& servers, const std::string& name,
                           const std::string& content);

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string m_name;
  std::optional<std::string> m_old;
};

}  // namespace devidu::test
