/*
 * Reads minisign public keys and signatures from their text form and checks a signature with
 * OpenSSL. Both parsers split the text with Lines, decode base64 with DecodeBase64, and copy fixed
 * byte ranges into the structs once the exact sizes match. VerifyMinisign first matches the key
 * id. It hashes the message with BLAKE2b-512 when the signature is prehashed. It then checks the
 * Ed25519 signature over the message, and a second signature over the signature bytes plus the
 * trusted comment.
 */
#include "devidu/platform/Minisign.h"

#include <openssl/evp.h>

#include <memory>
#include <vector>

#include "devidu/platform/Text.h"

namespace devidu::platform {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
constexpr std::string_view kAlgorithmEd = "Ed";
constexpr std::string_view kAlgorithmPrehashed = "ED";
// A decoded key is a 2-byte algorithm, an 8-byte key id and a 32-byte Ed25519 key; a signature has
// a 64-byte signature in place of the key.
constexpr std::size_t kPublicKeyBytes = 2 + 8 + 32;
constexpr std::size_t kSignatureBytes = 2 + 8 + 64;
constexpr std::size_t kGlobalSignatureBytes = 64;
// Nothing minisign writes comes near this; longer lines are not read.
constexpr std::size_t kMaxLine = 8192;

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  // A final LF adds no empty line, because the loop stops once the text is empty; "a\r\nb" gives
  // "a" and "b".
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Strict base64 (padding required, no blanks inside), by OpenSSL.
std::optional<std::string> DecodeBase64(std::string_view text) {
  text = Trim(text);
  // Capping the size at kMaxLine also keeps it within the int passed to OpenSSL.
  if (text.empty() || text.size() % 4 != 0 || text.size() > kMaxLine) return std::nullopt;
  std::string out(text.size() / 4 * 3, '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size()));
  if (length < 0) return std::nullopt;
  // EVP_DecodeBlock counts the bytes that padding stands for as zeros.
  std::size_t padding = 0;
  if (text.back() == '=') ++padding;
  if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
  // A 4-character group ending in two '=' decodes to 3 counted bytes; subtracting the 2 padding
  // bytes leaves 1.
  out.resize(static_cast<std::size_t>(length) - padding);
  return out;
}

template <std::size_t N>
void CopyBytes(std::array<std::uint8_t, N>& to, std::string_view from) {
  // Each caller checks the decoded size first, so `from` holds at least N bytes here.
  for (std::size_t i = 0; i < N; ++i) to[i] = static_cast<std::uint8_t>(from[i]);
}

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

bool VerifyEd25519(const std::array<std::uint8_t, 32>& key, std::string_view message,
                   const std::array<std::uint8_t, 64>& signature) {
  // The deleters free the key and the context on every return path.
  std::unique_ptr<EVP_PKEY, PkeyFree> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!pkey || !ctx) return false;
  // Ed25519 is one-shot: no digest is named, the whole message goes in at once.
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(),
                          reinterpret_cast<const unsigned char*>(message.data()),
                          message.size()) == 1;
}

}  // namespace

std::string FormatMinisignKeyId(const MinisignKeyId& id) {
  std::uint64_t number = 0;
  // The id is read with its first byte least significant: bytes 01 02 ... 08 print as
  // 0807060504030201.
  for (std::size_t i = id.size(); i-- > 0;) number = (number << 8) | id[i];
  return Format("%016llX", static_cast<unsigned long long>(number));
}

std::optional<MinisignPublicKey> ParseMinisignPublicKey(std::string_view text) {
  for (std::string_view line : Lines(text)) {
    // Only the first line that is neither blank nor an untrusted comment is tried; if it does not
    // decode to an Ed key of the right size, the whole parse fails.
    if (Trim(line).empty() || line.starts_with(kUntrustedPrefix)) continue;
    const std::optional<std::string> bytes = DecodeBase64(line);
    if (!bytes || bytes->size() != kPublicKeyBytes || !bytes->starts_with(kAlgorithmEd))
      return std::nullopt;
    MinisignPublicKey key;
    CopyBytes(key.KeyId, std::string_view(*bytes).substr(2, 8));
    CopyBytes(key.Key, std::string_view(*bytes).substr(10, 32));
    return key;
  }
  return std::nullopt;
}

std::optional<MinisignSignature> ParseMinisignSignature(std::string_view text) {
  const std::vector<std::string_view> lines = Lines(text);
  // The layout is fixed: untrusted comment, signature, trusted comment, global signature; anything
  // after the fourth line must be blank.
  if (lines.size() < 4 || !lines[0].starts_with(kUntrustedPrefix) ||
      !lines[2].starts_with(kTrustedPrefix))
    return std::nullopt;
  for (std::size_t i = 4; i < lines.size(); ++i)
    if (!Trim(lines[i]).empty()) return std::nullopt;

  const std::optional<std::string> main = DecodeBase64(lines[1]);
  const std::optional<std::string> global = DecodeBase64(lines[3]);
  if (!main || main->size() != kSignatureBytes || !global ||
      global->size() != kGlobalSignatureBytes)
    return std::nullopt;
  MinisignSignature signature;
  const std::string_view algorithm = std::string_view(*main).substr(0, 2);
  if (algorithm == kAlgorithmPrehashed) {
    signature.Prehashed = true;
  } else if (algorithm == kAlgorithmEd) {
    signature.Prehashed = false;
  } else {
    return std::nullopt;
  }
  CopyBytes(signature.KeyId, std::string_view(*main).substr(2, 8));
  CopyBytes(signature.Signature, std::string_view(*main).substr(10, 64));
  signature.TrustedComment = std::string(lines[2].substr(kTrustedPrefix.size()));
  CopyBytes(signature.GlobalSignature, *global);
  return signature;
}

std::string Blake2b512(std::string_view bytes) {
  std::string digest(EVP_MAX_MD_SIZE, '\0');
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), reinterpret_cast<unsigned char*>(digest.data()),
                 &length, EVP_blake2b512(), nullptr) != 1)
    return {};
  digest.resize(length);
  return digest;
}

MinisignCheck VerifyMinisign(std::string_view message, const MinisignSignature& signature,
                             const MinisignPublicKey& key) {
  // A key id mismatch returns before any cryptography, so the caller learns that another key is
  // needed.
  if (signature.KeyId != key.KeyId) return MinisignCheck::OtherKey;
  // Declared outside the branch because `message` becomes a view into it and must stay valid until
  // verification.
  std::string digest;
  if (signature.Prehashed) {
    digest = Blake2b512(message);
    // An empty digest means OpenSSL failed, and that is reported as a bad signature.
    if (digest.empty()) return MinisignCheck::BadSignature;
    message = digest;
  }
  if (!VerifyEd25519(key.Key, message, signature.Signature)) return MinisignCheck::BadSignature;
  // The trusted comment is bound to this very signature: the global
  // signature covers the signature bytes followed by the comment.
  std::string global(signature.Signature.begin(), signature.Signature.end());
  global += signature.TrustedComment;
  if (!VerifyEd25519(key.Key, global, signature.GlobalSignature))
    return MinisignCheck::BadTrustedComment;
  return MinisignCheck::Valid;
}

}  // namespace devidu::platform
