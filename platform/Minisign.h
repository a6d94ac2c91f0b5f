// minisign public keys and detached signatures, read from their text form
// and checked with OpenSSL's EVP interface (Ed25519, BLAKE2b-512).
//
// A public key file (as `minisign -G` writes it) is an optional line
// "untrusted comment: ..." and one base64 line: "Ed", the 8-byte key id and
// the 32-byte Ed25519 key. A signature file is four lines:
//   untrusted comment: ...
//   base64 of the algorithm ("ED": the signature covers the BLAKE2b-512 of
//     the file; "Ed", the legacy form: the file itself), the key id and the
//     64-byte signature
//   trusted comment: TEXT
//   base64 of the 64-byte global signature over the signature and TEXT
// Lines may end with LF or CRLF.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace devidu::platform {

using MinisignKeyId = std::array<std::uint8_t, 8>;

// A key id as minisign prints it: the 8 bytes read as a little-endian
// number, in 16 upper-case hex digits.
std::string FormatMinisignKeyId(const MinisignKeyId& id);

struct MinisignPublicKey {
  MinisignKeyId KeyId{};
  std::array<std::uint8_t, 32> Key{};
};

struct MinisignSignature {
  bool Prehashed = true;  // "ED"; false: legacy "Ed"
  MinisignKeyId KeyId{};
  std::array<std::uint8_t, 64> Signature{};
  std::string TrustedComment;  // the text after "trusted comment: "
  std::array<std::uint8_t, 64> GlobalSignature{};
};

// The key in a public key file's text, or nothing when the text is not one
// (no base64 line, wrong length, another algorithm).
std::optional<MinisignPublicKey> ParseMinisignPublicKey(std::string_view text);
// The signature in a signature file's text, or nothing when the text is not
// one (lines missing or malformed, unknown algorithm, wrong lengths).
std::optional<MinisignSignature> ParseMinisignSignature(std::string_view text);

enum class MinisignCheck {
  Valid,              // the file and the trusted comment are signed by the key
  OtherKey,           // the signature names another key id
  BadSignature,       // the file's signature does not verify
  BadTrustedComment,  // the global signature over the trusted comment does not verify
};

// Checks `message` (the signed file's bytes, exactly as they are) and the
// trusted comment against `key`.
MinisignCheck VerifyMinisign(std::string_view message, const MinisignSignature& signature,
                             const MinisignPublicKey& key);

// The BLAKE2b-512 digest of `bytes` (64 bytes; empty when the library failed).
std::string Blake2b512(std::string_view bytes);

}  // namespace devidu::platform
