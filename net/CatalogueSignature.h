// Authentic catalogues: a catalogue is trusted because a trusted key signed
// it, not because of where it came from.
//
// Trusted keys are minisign public keys ("*.pub") in "Kestrelle/trusted-keys"
// below $XDG_CONFIG_HOME (else ~/.config) and below each folder of
// $XDG_CONFIG_DIRS (else /etc/xdg). The policy, root 1, "Network"/"Signature":
//   "auto" (default): a signature is required when at least one key file is
//          found; without one, catalogues are read unchecked, as before;
//   "required": a signature is always required (with no key, every
//          catalogue is refused);
//   "off": nothing is checked (for testing; the program says so on stderr).
// Any other value counts as "required": a mistyped setting never switches
// the check off.
//
// The signature is a detached minisign file: the catalogue's URL with
// ".minisig" appended, fetched right after the catalogue with the same
// connection settings (at most kMaxSignatureBody bytes), or in file mode the
// catalogue's path with ".minisig" appended. It covers the catalogue's bytes
// exactly as they were received. Its trusted comment may hold, among
// space-separated name=value words:
//   serial=N      a decimal number; the highest verified serial is recorded
//                 per catalogue (root 1, section "CatalogueSerial", named by
//                 the URL without user information, or by the canonical
//                 path of a file); a lower one is refused, the same is fine;
//   expires=DATE  YYYY-MM-DD (good through that day, UTC) or
//                 YYYY-MM-DDTHH:MM:SSZ; once past, the catalogue is refused.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devidu/net/ConnectionSettings.h"
#include "devidu/platform/TrustedKeys.h"
#include "devidu/res/StringIds.h"
#include "devidu/ui/UserFeedback.h"

namespace devidu::net {

// A refusal shows res::kMsgSignatureMissing, kMsgSignatureInvalid,
// kMsgCatalogueOlder or kMsgCatalogueExpired (res/StringIds.h).

// Longest signature file read.
inline constexpr std::size_t kMaxSignatureBody = 64 * 1024;

// Where trusted keys live below each configuration folder.
inline constexpr const char* kTrustedKeysFolder = "Kestrelle/trusted-keys";
// The settings: root 1, section "Network", value "Signature"; recorded
// serials in section "CatalogueSerial".
inline constexpr const char* kSignatureSetting = "Signature";
inline constexpr const char* kSerialSection = "CatalogueSerial";

enum class SignaturePolicy { Auto, Required, Off };
SignaturePolicy ReadSignaturePolicy();
// "auto", "required", "off".
const char* SignaturePolicyName(SignaturePolicy policy);

// The key files found, in the order of platform::TrustedKeyFolders.
std::vector<platform::TrustedKeyFile> FindTrustedKeys();

// Whether catalogues must be signed under `policy` with `keys` found.
bool SignatureRequired(SignaturePolicy policy, const std::vector<platform::TrustedKeyFile>& keys);

// How one catalogue stood against the policy.
struct CatalogueTrust {
  enum class State {
    Unchecked,  // no key and "auto": read as before
    Off,        // "off": nothing checked
    Verified,   // signed by a trusted key, serial and expiry fine
    Refused,    // not to be read
  };
  State Verdict = State::Unchecked;
  int Message = 0;                      // Refused: the message shown (0: interrupted, none shown)
  std::string Cause;                    // Refused: why, one line
  std::string KeyId;                    // the signature's key id, when one was read
  std::string KeyFile;                  // Verified: the trusted key file
  std::optional<std::uint64_t> Serial;  // the trusted comment's serial
  std::optional<std::uint64_t> RecordedSerial;  // recorded before this catalogue
  std::string Expires;                          // the trusted comment's expiry, as written
  std::string TrustedComment;

  // Under a verified signature only entries with a digest may be installed.
  bool DigestsRequired() const { return Verdict == State::Verified; }
  bool Accepted() const { return Verdict != State::Refused; }
};

// Where a catalogue came from.
struct CatalogueOrigin {
  // Network: how the catalogue was fetched; null in file mode.
  const ConnectionSettings* Connection = nullptr;
  // Network: the catalogue URL as asked for (before redirects); file mode:
  // the catalogue's path.
  std::string Location;
};

// Checks `catalogue` (its bytes exactly as received) against the policy:
// fetches or reads the signature, verifies it with the trusted keys, checks
// serial and expiry, and records a verified serial that is higher than the
// recorded one. A refusal is reported through `feedback` (the messages
// above, exclamation icon) and its cause through
// platform::Diagnose. `now` is the time expiry is judged at.
CatalogueTrust AuthenticateCatalogue(std::string_view catalogue, const CatalogueOrigin& origin,
                                     ui::UserFeedback& feedback,
                                     std::time_t now = std::time(nullptr));

// The instant after which an "expires=" value no longer holds (a day form
// holds through the end of that day, UTC), or nothing when it is not a date.
std::optional<std::time_t> ExpiryLimit(std::string_view value);

}  // namespace devidu::net
