// Reading the proxy settings from the settings store.
#pragma once

#include <functional>
#include <string>

#include "devidu/net/ConnectionSettings.h"

namespace devidu::net {

// Loads a string-table text by id: the section and value names of the
// settings are string-table entries, not texts of the code.
using StringLoader = std::function<std::string(int id)>;

// Fills UseProxy, ProxyAddress and ProxyPort from section 30121 of the
// store's usual root: "UseProxy" (30122, default "0", on when the _wtoi of
// the text is non-zero), "ProxyAddress" (30123, default "localhost", taken
// unchanged), "ProxyPort" (30124, default "3128", by the _wtoi rule).
// Missing values give their defaults. `Url` is left alone.
// The code page setting is applied as well (ApplyCodePageSetting): each of
// the classes that read catalogues calls this once when it is set up.
void GetNetworkSettings(ConnectionSettings& settings, const StringLoader& loadString);

// Puts the code page setting in force for 8-bit text (platform/Text.h):
// root 1, section "Network", value "CodePage": "auto" (the default: UTF-8
// or CP932 in a UTF-8 locale, else the locale's), "utf-8", "cp932" or any
// name iconv knows. A name iconv does not know counts as "auto".
void ApplyCodePageSetting();

}  // namespace devidu::net
