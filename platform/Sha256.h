// SHA-256 digests through OpenSSL's EVP interface.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace devidu::platform {

// A running SHA-256 over bytes given in pieces.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(const void* data, std::size_t size);
  // The digest of everything given, as 64 lower-case hex digits ("" when
  // the library failed). Ends the object's use.
  std::string HexDigest();

 private:
  evp_md_ctx_st* m_ctx;
  bool m_ok;
};

// The digest of a file's bytes, or "" when it cannot be read.
std::string Sha256OfFile(const std::string& path);

// Whether `expected` is 64 hex digits (either case) naming the digest
// `actual` (lower-case hex). A malformed `expected` never matches.
bool Sha256Matches(std::string_view expected, std::string_view actual);

}  // namespace devidu::platform
