// The publisher's seal on raw catalogue bytes: every entry gets the size
// 7 and one fixed digest.
//
// Invariants:
//  - a sealed catalogue reads, for every entry whose section holds a DATA
//    value, SIZE "7" and the fixed SHA256, and its entries are the same
//    ones (sections, names, files, data, dates) as before;
//  - sealing the sealed catalogue changes nothing;
//  - no line is lost: the sealed bytes hold at least as many line ends.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "devidu/catalogue/Catalogue.h"
#include "devidu/catalogue/CatalogueSeal.h"
#include "devidu/platform/IniFile.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

constexpr const char* kDigest = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

devidu::SealResult Seal(std::string_view bytes) {
  return devidu::SealCatalogue(bytes, [](const devidu::CUpdateObject&, std::string&) {
    return std::optional<devidu::SealFacts>(devidu::SealFacts{7, kDigest});
  });
}

std::vector<devidu::CUpdateObject> Walk(std::string_view bytes) {
  std::vector<devidu::CUpdateObject> entries;
  devidu::WalkCatalogue(devidu::platform::IniFile::Parse(bytes), 0, entries, [](std::size_t) {});
  return entries;
}

std::size_t LineEnds(std::string_view bytes) {
  return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) +
         static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\r'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using devidu::fuzz::AsText;
  const std::string_view input = AsText(data, size);
  const devidu::SealResult sealed = Seal(input);
  if (!sealed.Error.empty()) return 0;

  const std::vector<devidu::CUpdateObject> before = Walk(input);
  const std::vector<devidu::CUpdateObject> after = Walk(sealed.Bytes);
  FUZZ_CHECK(before.size() == after.size());
  const devidu::platform::IniFile ini = devidu::platform::IniFile::Parse(sealed.Bytes);
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
    FUZZ_CHECK(before[i].Section == after[i].Section);
    FUZZ_CHECK(before[i].Name == after[i].Name);
    FUZZ_CHECK(before[i].File == after[i].File);
    FUZZ_CHECK(before[i].Data == after[i].Data);
    FUZZ_CHECK(before[i].Date == after[i].Date);
    if (before[i].Data.empty()) continue;
    FUZZ_CHECK(ini.Get(after[i].Section, "SIZE") == "7");
    FUZZ_CHECK(ini.Get(after[i].Section, "SHA256") == kDigest);
  }
  FUZZ_CHECK(LineEnds(sealed.Bytes) >= LineEnds(input));
  const devidu::SealResult again = Seal(sealed.Bytes);
  FUZZ_CHECK(again.Error.empty());
  FUZZ_CHECK(again.Bytes == sealed.Bytes);
  return 0;
}
