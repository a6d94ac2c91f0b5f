/*
 * Wraps an OpenSSL EVP digest context for SHA-256: the constructor starts it, Update feeds pieces
 * and HexDigest finishes it once, with m_ok carrying any library failure through to an empty
 * result. Sha256OfFile streams a file through it in fixed blocks, and Sha256Matches compares a
 * digest given in either case with one in lower case.
 */
#include "devidu/platform/Sha256.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace devidu::platform {
namespace {

constexpr std::size_t kDigestHexSize = 64;
constexpr std::size_t kFileBlock = 256 * 1024;

}  // namespace

Sha256::Sha256() : m_ctx(EVP_MD_CTX_new()) {
  m_ok = m_ctx != nullptr && EVP_DigestInit_ex(m_ctx, EVP_sha256(), nullptr) == 1;
}

Sha256::~Sha256() { EVP_MD_CTX_free(m_ctx); }

void Sha256::Update(const void* data, std::size_t size) {
  if (m_ok) m_ok = EVP_DigestUpdate(m_ctx, data, size) == 1;
}

std::string Sha256::HexDigest() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!m_ok || EVP_DigestFinal_ex(m_ctx, digest, &length) != 1) return {};
  // The context is finalized, so clearing m_ok makes a later Update do nothing and a second
  // HexDigest return empty.
  m_ok = false;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 0x0F];
  }
  return text;
}

std::string Sha256OfFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  Sha256 hash;
  const auto block = std::make_unique<char[]>(kFileBlock);
  for (;;) {
    const ssize_t n = ::read(fd, block.get(), kFileBlock);
    // A read cut short by a signal is retried rather than treated as a failed file.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return {};
    }
    if (n == 0) break;
    hash.Update(block.get(), static_cast<std::size_t>(n));
  }
  ::close(fd);
  return hash.HexDigest();
}

bool Sha256Matches(std::string_view expected, std::string_view actual) {
  if (expected.size() != kDigestHexSize || actual.size() != kDigestHexSize) return false;
  for (std::size_t i = 0; i < kDigestHexSize; ++i) {
    char c = expected[i];
    // Only the expected side is folded to lower case, so actual must already be lower-case hex, as
    // HexDigest writes it.
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    if (!hex || c != actual[i]) return false;
  }
  return true;
}

}  // namespace devidu::platform
