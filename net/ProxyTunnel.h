// A tunnel through an HTTP proxy for a TLS connection to the server.
#pragma once

#include <string>

#include "devidu/platform/TcpSocket.h"

namespace devidu::net {

// On a socket connected to the proxy, asks for a tunnel to host:port with
// "CONNECT host:port HTTP/1.0" and reads the proxy's answer up to its blank
// line. None when the proxy answered with a 2xx status (the socket then
// carries the server's bytes); Handshake on any other answer or failure.
platform::ConnectError OpenProxyTunnel(platform::TcpSocket& socket, const std::string& host,
                                       int port);

}  // namespace devidu::net
