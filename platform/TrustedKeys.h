// The minisign public keys a user or an administrator trusts: every "*.pub"
// file in a folder below the per-user configuration folder and below each
// system configuration folder (platform/UserFolders.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devidu/platform/Minisign.h"

namespace devidu::platform {

struct TrustedKeyFile {
  std::string File;                      // the file's path
  std::optional<MinisignPublicKey> Key;  // nothing: not a minisign public key
};

// `relative` below ConfigFolder(), then below each of ConfigDirs(), in that
// order (folders that do not exist included).
std::vector<std::string> TrustedKeyFolders(std::string_view relative);

// Every "*.pub" file in `folders`, folder by folder, by file name within a
// folder. A file that cannot be read or is not a key is listed with no key
// (and reported through Diagnose), so that it still counts as an intent to
// require signatures.
std::vector<TrustedKeyFile> LoadTrustedKeys(const std::vector<std::string>& folders);

}  // namespace devidu::platform
