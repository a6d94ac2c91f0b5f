// Tunables of the module's HTTP access.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace devidu::net {

// Size of CHttpSocket's receive buffer, its only receive storage.
inline constexpr std::size_t kRecvBufferSize = 16384;
// Redirects followed for one request; one more fails the request as a
// broken answer does.
inline constexpr int kMaxRedirects = 20;
// A data file's body is received into blocks of this size and written a
// block at a time: few system calls per byte, flat memory.
inline constexpr std::size_t kDataBlockSize = 256 * 1024;
// Most bytes of a block handed to the file in one call. Which size is
// fastest depends on the machine's page cache: on the 2-core build machine
// (Dec 2026) `dd` wrote 1 GiB with fsync in 0.58-0.86 s in calls of 256 KiB
// against 1.01-1.14 s in calls of 16 KiB, and `devidu update` of 512 MiB
// went from 0.67 s to 0.51-0.57 s; an earlier machine had stalled in calls
// above 16 KiB. Measure with bench/update_bench.sh before changing it.
inline constexpr std::size_t kFileWriteSlice = 256 * 1024;
// Default ports of the two accepted schemes.
inline constexpr int kHttpPort = 80;
inline constexpr int kHttpsPort = 443;
// Longest answer to a proxy CONNECT that is read before giving up.
inline constexpr std::size_t kMaxTunnelAnswer = 8192;

// Longest head of an answer (status line and header lines); a longer one is
// a broken answer.
inline constexpr std::size_t kMaxHeadSize = 64 * 1024;
// Body bytes of a redirect answer read and dropped before the connection is
// closed.
inline constexpr std::size_t kMaxRedirectBody = 64 * 1024;
// Longest catalogue body, whatever its Content-Length says.
inline constexpr std::uint64_t kMaxCatalogueBody = 16ull * 1024 * 1024;
// A data file's body may reach max(kMinDataBodyLimit, kDataBodySizeFactor x
// the entry's SIZE), whatever its Content-Length says.
inline constexpr std::uint64_t kMinDataBodyLimit = 64ull * 1024 * 1024;
inline constexpr std::uint64_t kDataBodySizeFactor = 4;
// A data item whose transfer failed for a reason that may pass (refused or
// timed-out connection, a body cut short, a 5xx or 429 answer) is requested
// again up to this many times, after kFirstRetryWait, then twice as long
// each time; a Retry-After of the server is honoured up to kMaxRetryAfter.
inline constexpr int kDownloadRetries = 3;
inline constexpr std::chrono::milliseconds kFirstRetryWait{1000};
inline constexpr std::chrono::seconds kMaxRetryAfter{60};
// The progress bar and the window's message pump run at least this often
// while a body arrives, however slowly.
inline constexpr std::chrono::milliseconds kPumpInterval{100};

}  // namespace devidu::net
