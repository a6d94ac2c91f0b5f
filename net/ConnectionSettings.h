// The four connection settings held alike by the classes that talk to the
// update server.
#pragma once

#include <string>

namespace devidu::net {

struct ConnectionSettings {
  // The URL requested; a followed redirect may overwrite it.
  std::string Url;
  // Non-zero: connect through the proxy (plain http puts the whole URL in
  // the request line; https is tunnelled with CONNECT).
  int UseProxy = 0;
  std::string ProxyAddress = "localhost";
  int ProxyPort = 3128;
};

}  // namespace devidu::net
