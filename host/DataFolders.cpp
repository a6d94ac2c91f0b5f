/*
 * Builds the per-user data folders by joining fixed names onto the local application data folder;
 * an empty base is passed through unchanged, so every folder here is empty when no home is known.
 */
#include "devidu/host/DataFolders.h"

#include "devidu/platform/Files.h"
#include "devidu/platform/UserFolders.h"

namespace devidu {

std::string VendorDataFolder() {
  std::string base = platform::LocalAppDataFolder();
  return base.empty() ? base : platform::JoinPath(base, "Kestrelle");
}

std::string EngineDataFolder() {
  std::string vendor = VendorDataFolder();
  return vendor.empty() ? vendor : platform::JoinPath(vendor, "CorCvo/7.0");
}

std::string AppDataFolder() {
  std::string vendor = VendorDataFolder();
  return vendor.empty() ? vendor : platform::JoinPath(vendor, "cvoqel12");
}

}  // namespace devidu
