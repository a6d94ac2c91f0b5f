// The per-user data folders of the planetarium: the engine's and the
// application's, below the local application data folder.
#pragma once

#include <string>

#include "devidu/Export.h"

namespace devidu {

// LocalAppDataFolder()/Kestrelle, the folder of both below; it also holds
// the update lock. Empty when no home is known.
DEVIDU_EXPORT std::string VendorDataFolder();
// LocalAppDataFolder()/Kestrelle/CorCvo/7.0; empty when no home is known.
DEVIDU_EXPORT std::string EngineDataFolder();
// LocalAppDataFolder()/Kestrelle/cvoqel12; empty when no home is known.
DEVIDU_EXPORT std::string AppDataFolder();

}  // namespace devidu
