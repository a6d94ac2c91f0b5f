// The INI reader on raw bytes. The first input byte picks a byte-order mark
// (none, UTF-8, UTF-16LE, UTF-16BE) put in front of the rest, so every form
// the reader recognises gets arbitrary content behind it.
//
// Invariants:
//  - the index answers for everything it lists: every listed section and
//    key is found, in any ASCII case, and its value is not the fallback;
//  - a section or key name is listed once (the first occurrence wins);
//  - names and values hold no line end, values are well-formed UTF-8 and
//    no longer than kMaxValueLength UTF-16 code units;
//  - well-formed UTF-8 text reads the same behind a UTF-8 byte-order mark
//    as UTF-16LE and UTF-16BE with theirs.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "devidu/platform/IniFile.h"
#include "devidu/platform/Text.h"
#include "tests/fuzz/FuzzCheck.h"

namespace devidu::fuzz {
namespace {

using platform::IniFile;
using platform::ToLowerAscii;
using platform::ToUpperAscii;

// No name or value can hold a line end, so these are never real ones.
constexpr std::string_view kMissing = "\n";
constexpr std::string_view kAbsentName = "a\nb";

void CheckIndex(const IniFile& ini) {
  std::set<std::string> seenSections;
  for (const std::string& section : ini.Sections()) {
    FUZZ_CHECK(section.find_first_of("\r\n") == std::string::npos);
    FUZZ_CHECK(seenSections.insert(ToLowerAscii(section)).second);
    const auto keys = ini.Keys(section);
    FUZZ_CHECK(ini.Keys(ToUpperAscii(section)) == keys);
    FUZZ_CHECK(ini.Keys(ToLowerAscii(section)) == keys);
    std::set<std::string> seenKeys;
    for (const std::string& key : keys) {
      FUZZ_CHECK(!key.empty() && key.find_first_of("\r\n") == std::string::npos);
      FUZZ_CHECK(seenKeys.insert(ToLowerAscii(key)).second);
      FUZZ_CHECK(ini.Has(section, key));
      const std::string value = ini.Get(section, key, kMissing);
      FUZZ_CHECK(value != kMissing);
      FUZZ_CHECK(ini.Get(ToUpperAscii(section), ToLowerAscii(key), kMissing) == value);
      FUZZ_CHECK(value.find_first_of("\r\n") == std::string::npos);
      FUZZ_CHECK(IsValidUtf8(value));
      FUZZ_CHECK(platform::Utf16Length(value) <= IniFile::kMaxValueLength);
    }
    FUZZ_CHECK(!ini.Has(section, kAbsentName));
  }
  FUZZ_CHECK(ini.Keys(kAbsentName).empty());
  FUZZ_CHECK(ini.Get(kAbsentName, "KEY", "fallback") == "fallback");
}

// Everything the index holds, in order, as one text.
std::string Dump(const IniFile& ini) {
  std::string out;
  for (const std::string& section : ini.Sections()) {
    out += "[" + section + "]\n";
    for (const std::string& key : ini.Keys(section))
      out += key + "=" + ini.Get(section, key) + "\n";
  }
  return out;
}

std::string Utf16Bytes(std::u16string_view units, bool little) {
  std::string out(little ? "\xFF\xFE" : "\xFE\xFF");
  for (char16_t unit : units) {
    const char lo = static_cast<char>(unit & 0xFF), hi = static_cast<char>(unit >> 8);
    out += little ? lo : hi;
    out += little ? hi : lo;
  }
  return out;
}

}  // namespace
}  // namespace devidu::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace devidu::fuzz;
  if (size == 0) return 0;
  static constexpr std::string_view kMarks[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
  const std::string_view text = AsText(data + 1, size - 1);
  const std::string raw = std::string(kMarks[data[0] % 4]) + std::string(text);
  CheckIndex(IniFile::Parse(raw));

  if (IsValidUtf8(text)) {
    const std::u16string units = devidu::platform::Utf8ToUtf16(text);
    const IniFile utf8 = IniFile::Parse(std::string(kMarks[1]) + std::string(text));
    const std::string expected = Dump(utf8);
    FUZZ_CHECK(Dump(IniFile::Parse(Utf16Bytes(units, true))) == expected);
    FUZZ_CHECK(Dump(IniFile::Parse(Utf16Bytes(units, false))) == expected);
  }
  return 0;
}
