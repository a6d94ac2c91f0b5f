/*
 * Collects minisign public key files from a list of folders. TrustedKeyFolders builds that list
 * from the user's configuration folder first, then the system ones. KeyFileNames lists each
 * folder's key files in sorted order, and LoadTrustedKeys reads and parses each one into a
 * TrustedKeyFile, keeping unparsable ones with an empty key.
 */
#include "devidu/platform/TrustedKeys.h"

#include <dirent.h>

#include <algorithm>

#include "devidu/platform/Diagnostics.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/UserFolders.h"

namespace devidu::platform {
namespace {

constexpr std::string_view kKeySuffix = ".pub";
// A public key file is two short lines; anything much larger is not one.
constexpr std::size_t kMaxKeyFile = 4096;

std::vector<std::string> KeyFileNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  // A missing or unreadable folder simply contributes no names.
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    // A name needs something before ".pub" and must not start with a dot, so a bare ".pub" and
    // hidden files are skipped.
    if (name.size() > kKeySuffix.size() && name.ends_with(kKeySuffix) && name[0] != '.')
      names.emplace_back(name);
  }
  ::closedir(dir);
  // Sorted by byte value, since readdir returns entries in no set order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<std::string> TrustedKeyFolders(std::string_view relative) {
  std::vector<std::string> folders;
  const std::string home = ConfigFolder();
  if (!home.empty()) folders.push_back(JoinPath(home, relative));
  for (const std::string& system : ConfigDirs()) folders.push_back(JoinPath(system, relative));
  return folders;
}

std::vector<TrustedKeyFile> LoadTrustedKeys(const std::vector<std::string>& folders) {
  std::vector<TrustedKeyFile> keys;
  for (const std::string& folder : folders) {
    for (const std::string& name : KeyFileNames(folder)) {
      TrustedKeyFile key{JoinPath(folder, name), std::nullopt};
      if (!FileExists(key.File)) continue;  // a folder or a dangling link
      const std::optional<std::string> text = ReadFileBytes(key.File);
      // An oversized file is not parsed, but it is still listed without a key.
      if (text && text->size() <= kMaxKeyFile) key.Key = ParseMinisignPublicKey(*text);
      if (!key.Key) Diagnose("trusted key " + key.File + ": not a minisign public key");
      keys.push_back(std::move(key));
    }
  }
  return keys;
}

}  // namespace devidu::platform
