#include "host/DataFolders.h"

#include "platform/Files.h"
#include "platform/UserFolders.h"

namespace devidu {

std::string EngineDataFolder() {
  std::string base = platform::LocalAppDataFolder();
  return base.empty() ? base : platform::JoinPath(base, "Kestrelle/CorCvo/7.0");
}

std::string AppDataFolder() {
  std::string base = platform::LocalAppDataFolder();
  return base.empty() ? base : platform::JoinPath(base, "Kestrelle/cvoqel12");
}

}  // namespace devidu
