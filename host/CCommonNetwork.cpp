/*
 * Gives the host's server URLs: an override set for this process wins over the settings store, and
 * a value missing from the store falls back to a built-in default.
 */
#include "devidu/host/CCommonNetwork.h"

#include <map>

#include "devidu/host/CRegistry.h"

namespace devidu {
namespace {
std::map<int, std::string> gOverrides;
}  // namespace

std::string CCommonNetwork::GetURL(int which) {
  if (auto it = gOverrides.find(which); it != gOverrides.end()) return it->second;
  if (which == 1) return CRegistry::ReadText("Network", "UpdaterUrl", kDefaultUpdaterUrl);
  // Any selector other than 1 reads the catalogue URL.
  return CRegistry::ReadText("Network", "CatalogueUrl", kDefaultCatalogueUrl);
}

void CCommonNetwork::OverrideURL(int which, const std::string& url) {
  if (url.empty()) {
    gOverrides.erase(which);
  } else {
    gOverrides[which] = url;
  }
}

}  // namespace devidu
