// Reading the proxy settings from the settings store.
#pragma once

#include <functional>
#include <string>

#include "net/ConnectionSettings.h"

namespace devidu::net {

// Loads a string-table text by id: the section and value names of the
// settings are string-table entries, not texts of the code.
using StringLoader = std::function<std::string(int id)>;

// Fills UseProxy, ProxyAddress and ProxyPort from section 30121 of the
// store's usual root: "UseProxy" (30122, default "0", on when the _wtoi of
// the text is non-zero), "ProxyAddress" (30123, default "localhost", taken
// unchanged), "ProxyPort" (30124, default "3128", by the _wtoi rule).
// Missing values give their defaults. `Url` is left alone.
void GetNetworkSettings(ConnectionSettings& settings, const StringLoader& loadString);

}  // namespace devidu::net
