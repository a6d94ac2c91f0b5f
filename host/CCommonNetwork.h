// The server addresses the host gives the module.
//   GetURL(1): the updater-information URL;
//   GetURL(2): the update catalogue URL.
// Each comes from the settings store (root 1, section "Network", values
// "UpdaterUrl" and "CatalogueUrl"), with the vendor's defaults, unless the
// process overrode it (the command line's --url).
#pragma once

#include <string>

#include "devidu/Export.h"

namespace devidu {

class DEVIDU_EXPORT CCommonNetwork {
 public:
  static constexpr const char* kDefaultUpdaterUrl = "http://update.celvaro.example/updater/check";
  static constexpr const char* kDefaultCatalogueUrl =
      "http://update.celvaro.example/data/cvoqel12/update.ini";

  static std::string GetURL(int which);
  // Overrides GetURL(which) for the rest of the process; empty removes it.
  static void OverrideURL(int which, const std::string& url);
};

}  // namespace devidu
