// Where a symbolic install name must land, worked out by a model that shares
// no code with the product's path helpers, and the check that the product
// agrees with it. Used by the target-name and catalogue harnesses, which
// both point XDG_DATA_HOME at kFuzzDataHome first (no file is touched).
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "devidu/catalogue/TargetFileName.h"
#include "devidu/platform/Text.h"
#include "tests/fuzz/FuzzCheck.h"

namespace devidu::fuzz {

inline constexpr const char* kFuzzDataHome = "/nonexistent-devidu-fuzz/data";

inline void UseFuzzDataHome() {
  ::setenv("HOME", "/nonexistent-devidu-fuzz", 1);
  ::setenv("XDG_DATA_HOME", kFuzzDataHome, 1);
}

inline std::vector<std::string> Components(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    parts.emplace_back(path.substr(pos, end - pos));
    pos = end + 1;
  }
  return parts;
}

inline bool HasControl(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9F)
      return true;
  }
  return false;
}

// The base folder a name's prefix selects, or empty text.
inline std::string ModelBase(std::string_view name) {
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  const std::string prefix = platform::ToUpperAscii(name.substr(0, colon + 1));
  if (prefix == "DERAVE7:") return std::string(kFuzzDataHome) + "/Kestrelle/CorCvo/7.0";
  if (prefix == "CVOQEL12:") return std::string(kFuzzDataHome) + "/Kestrelle/cvoqel12";
  return {};
}

// The absolute path a name must give, or empty text when it must be refused:
// the base folder, then the components after the colon resolved one by one
// ("." and empty ones dropped, ".." going up, never above "/"), kept only
// when the result still starts with every component of the base.
inline std::string ModelTarget(std::string_view name) {
  const std::string base = ModelBase(name);
  if (base.empty() || HasControl(name)) return {};
  std::string rest(name.substr(name.find(':') + 1));
  for (char& c : rest)
    if (c == '\\') c = '/';
  std::vector<std::string> parts;
  for (const std::string& part : Components(base + "/" + rest)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::vector<std::string> baseParts;
  for (const std::string& part : Components(base))
    if (!part.empty()) baseParts.push_back(part);
  if (parts.size() < baseParts.size()) return {};
  for (std::size_t i = 0; i < baseParts.size(); ++i)
    if (parts[i] != baseParts[i]) return {};
  std::string path;
  for (const std::string& part : parts) path += "/" + part;
  if (platform::Utf16Length(path) >= kMaxTargetPath) return {};
  return path;
}

// A name is either refused or lands inside its base folder, exactly where
// the model says, as a path the system reads to its last byte.
inline void CheckTargetName(std::string_view name) {
  const std::string target = MakeTargetFileName(std::string(name));
  FUZZ_CHECK(target == ModelTarget(name));
  if (target.empty()) return;
  const std::string base = ModelBase(name);
  FUZZ_CHECK(target == base || target.starts_with(base + "/"));
  FUZZ_CHECK(target.find('\0') == std::string::npos);
  for (const std::string& part : Components(target.substr(1)))
    FUZZ_CHECK(!part.empty() && part != "." && part != "..");
}

}  // namespace devidu::fuzz
