// minisign text on raw bytes. Byte 0 picks what the rest is: even, a
// signature file; odd, a public key file.
//
// Invariants:
//  - a signature read from the text has a trusted comment without line
//    ends, and never verifies with a key the input cannot know (a fixed
//    key of this harness), whatever message it is checked against;
//  - a public key read from the text has a key id of 16 upper-case hex
//    digits.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devidu/platform/Minisign.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace devidu::platform;
  if (size == 0) return 0;
  const std::string_view text = devidu::fuzz::AsText(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    const std::optional<MinisignSignature> signature = ParseMinisignSignature(text);
    if (!signature) return 0;
    FUZZ_CHECK(signature->TrustedComment.find('\n') == std::string::npos);
    MinisignPublicKey key;
    key.KeyId = signature->KeyId;  // the same id: the check reaches Ed25519
    for (std::size_t i = 0; i < key.Key.size(); ++i)
      key.Key[i] = static_cast<std::uint8_t>(i * 7 + 1);
    FUZZ_CHECK(VerifyMinisign(text, *signature, key) != MinisignCheck::Valid);
    FUZZ_CHECK(VerifyMinisign(signature->TrustedComment, *signature, key) != MinisignCheck::Valid);
  } else {
    const std::optional<MinisignPublicKey> key = ParseMinisignPublicKey(text);
    if (!key) return 0;
    const std::string id = FormatMinisignKeyId(key->KeyId);
    FUZZ_CHECK(id.size() == 16);
    for (char c : id) FUZZ_CHECK(IsUpperHex(c));
  }
  return 0;
}
