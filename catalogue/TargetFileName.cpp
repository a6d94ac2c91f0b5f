#include "catalogue/TargetFileName.h"

#include <algorithm>

#include "host/DataFolders.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace devidu {

std::string MakeTargetFileName(const std::string& name) {
  auto colon = name.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  std::string prefix = name.substr(0, colon + 1);
  std::string base;
  if (platform::EqualsNoCase(prefix, "DERAVE7:")) {
    base = EngineDataFolder();
  } else if (platform::EqualsNoCase(prefix, "CVOQEL12:")) {
    base = AppDataFolder();
  } else {
    return {};
  }
  if (base.empty()) return {};

  std::string rest = name.substr(colon + 1);
  std::replace(rest.begin(), rest.end(), '\\', '/');
  std::string path = platform::NormalizePath(base + "/" + rest);
  if (platform::Utf16Length(path) >= kMaxTargetPath) return {};
  // Whole components, in their exact case: the file system tells "7.0" and
  // "7.0x" (and "CorCvo" and "corcvo") apart, so must the test.
  if (!platform::IsInsideFolder(path, base)) return {};
  return path;
}

}  // namespace devidu
