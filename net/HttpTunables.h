// Tunables of the module's HTTP access.
#pragma once

#include <cstddef>

namespace devidu::net {

// Size of CHttpSocket's receive buffer, its only receive storage.
inline constexpr std::size_t kRecvBufferSize = 16384;
// Redirects followed for one request; one more fails the request as a
// broken answer does.
inline constexpr int kMaxRedirects = 20;
// Body bytes taken from the connection per ReceiveData call of a download.
inline constexpr std::size_t kDataBlockSize = 10240;
// Default ports of the two accepted schemes.
inline constexpr int kHttpPort = 80;
inline constexpr int kHttpsPort = 443;
// Longest answer to a proxy CONNECT that is read before giving up.
inline constexpr std::size_t kMaxTunnelAnswer = 8192;

}  // namespace devidu::net
