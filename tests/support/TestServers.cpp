/*
 * Reads the addresses of the external test servers from the KEY=VALUE file servers.env in the
 * build tree and builds their URLs. Ports are parsed with atoi, and the file counts as usable only
 * when it gives an HTTP port and a docroot. PutDocrootFile writes files the HTTP server will
 * serve. ScopedEnv sets one environment variable and restores its previous state on destruction.
 */
#include "tests/support/TestServers.h"

#include <cstdlib>
#include <fstream>
#include <map>

namespace devidu::test {

std::string TestServers::HttpUrl(const std::string& name) const {
  return "http://127.0.0.1:" + std::to_string(HttpPort) + "/" + name;
}

std::string TestServers::HttpsUrl(const std::string& name, const std::string& host) const {
  return "https://" + host + ":" + std::to_string(HttpsPort) + "/" + name;
}

std::string TestServersFile() {
  return std::string(DEVIDU_BINARY_DIR) + "/test-servers/servers.env";
}

std::optional<TestServers> LoadTestServers() {
  std::ifstream in(TestServersFile());
  if (!in) return std::nullopt;
  std::map<std::string, std::string> values;
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    // The split is at the first '=', so a value may itself contain '='; a repeated key keeps its
    // last value.
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  // A missing or non-numeric value gives port 0.
  const auto port = [&](const char* key) { return std::atoi(values[key].c_str()); };
  TestServers servers;
  servers.HttpPort = port("HTTP_PORT");
  servers.HttpsPort = port("HTTPS_PORT");
  servers.WrongHostPort = port("HTTPS_WRONG_HOST_PORT");
  servers.UntrustedPort = port("HTTPS_UNTRUSTED_PORT");
  servers.ProxyPort = port("PROXY_PORT");
  servers.CaFile = values["CA_FILE"];
  servers.Docroot = values["DOCROOT"];
  servers.AccessLog = values["ACCESS_LOG"];
  servers.ProxyLog = values["PROXY_LOG"];
  // Only the HTTP port and the docroot are required; the TLS and proxy ports may still be 0.
  if (servers.HttpPort == 0 || servers.Docroot.empty()) return std::nullopt;
  return servers;
}

std::string PutDocrootFile(const TestServers& servers, const std::string& name,
                           const std::string& content) {
  const std::string path = servers.Docroot + "/" + name;
  // The temporary stream truncates any existing file; a failed write is not reported.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  return path;
}

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : m_name(std::move(name)) {
  // m_old stays empty when the variable was unset, so the destructor unsets it rather than leaving
  // it set.
  if (const char* old = std::getenv(m_name.c_str())) m_old = old;
  ::setenv(m_name.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (m_old) {
    ::setenv(m_name.c_str(), m_old->c_str(), 1);
  } else {
    ::unsetenv(m_name.c_str());
  }
}

}  // namespace devidu::test
