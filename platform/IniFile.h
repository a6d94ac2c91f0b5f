// Reader of INI files (the update catalogue, and the settings files).
//
// The bytes are parsed once into an index; every look-up is answered from
// it. Results match what the module expects of an INI reader:
//  - section and key names compare without regard to case, every letter
//    folded by simple Unicode case folding (Ä and ä, Ｗ and ｗ, Σ and σ,
//    Д and д meet; kana and kanji have no case);
//  - blanks around names and values are dropped;
//  - a value enclosed in one pair of matching single or double quotes is
//    returned without them;
//  - a missing section or key gives the caller's default;
//  - when a section or key occurs twice, the first occurrence wins;
//  - a value is cut to kMaxValueLength characters (UTF-16 code units);
//  - the bytes may be UTF-16LE or UTF-16BE with a byte-order mark, UTF-8
//    with a byte-order mark, or 8-bit text in the code page, decided once
//    for the whole file (platform/Text.h, DecodeText).
//  - lines end with LF, CRLF or CR; lines starting with ';' are comments;
//    a line without '=' inside a section is ignored.
// Binary or truncated input never fails: it yields whatever sections and
// keys can be read from it (often none).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace devidu::platform {

class IniFile {
 public:
  static constexpr std::size_t kMaxValueLength = 8191;

  IniFile() = default;
  // Parses the bytes of a file.
  static IniFile Parse(std::string_view bytes);
  // Reads and parses a file; nullopt when it cannot be read.
  static std::optional<IniFile> Load(const std::string& path);

  // The value, or `fallback` when the section or key is missing.
  std::string Get(std::string_view section, std::string_view key,
                  std::string_view fallback = {}) const;
  bool Has(std::string_view section, std::string_view key) const;

  // Section names in file order, as written.
  std::vector<std::string> Sections() const;
  // Key names of a section in file order, as written.
  std::vector<std::string> Keys(std::string_view section) const;

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;  // name, value
    std::unordered_map<std::string, std::size_t> index;        // folded name -> entry
  };
  const Section* Find(std::string_view section) const;

  std::vector<Section> sections_;
  std::unordered_map<std::string, std::size_t> index_;  // folded name -> section
};

}  // namespace devidu::platform
