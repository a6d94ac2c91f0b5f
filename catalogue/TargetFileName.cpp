#include "devidu/catalogue/TargetFileName.h"

#include <algorithm>
#include <string_view>

#include "devidu/host/DataFolders.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Text.h"

namespace devidu {
namespace {

// C0 controls, DEL and the C1 controls (U+0080-U+009F, two bytes in UTF-8).
// The file system ends a path at a NUL byte, so a name holding one would be
// checked as one path and opened as a shorter one; the other controls have
// no place in a file name either.
bool HasControlCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

}  // namespace

std::string MakeTargetFileName(const std::string& name) {
  auto colon = name.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  if (HasControlCharacter(name)) return {};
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
