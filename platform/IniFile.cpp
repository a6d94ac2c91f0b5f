/*
 * Parses INI bytes once into a vector of sections, each with its entries in file order and a map
 * from folded key to entry position, plus a map from folded section name to section position. Load
 * only reads the file and hands the bytes to Parse. Every look-up goes through Find, which trims
 * and folds the asked names as Parse did.
 */
#include "devidu/platform/IniFile.h"

#include "devidu/platform/Files.h"
#include "devidu/platform/Text.h"

namespace devidu::platform {
namespace {

// Cuts a value to the reader's limit, counted in UTF-16 code units, never
// in the middle of a character.
std::string CutValue(std::string value) {
  // Each UTF-16 code unit comes from at least one UTF-8 byte, so a value of at most 8191 bytes
  // cannot exceed the limit and skips the conversion.
  if (value.size() <= IniFile::kMaxValueLength) return value;  // fewer bytes than units
  std::u16string units = Utf8ToUtf16(value);
  if (units.size() <= IniFile::kMaxValueLength) return value;
  units.resize(IniFile::kMaxValueLength);
  // A cut that ends on a high surrogate would leave half a pair; dropping it leaves the value one
  // unit short, 8190 units.
  if (char16_t last = units.back(); last >= 0xD800 && last <= 0xDBFF) units.pop_back();
  return Utf16ToUtf8(units);
}

// Strips one pair of quotes only when both ends match: a lone quote, or a value opening with a
// double quote and closing with a single one, stays as written.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

IniFile IniFile::Parse(std::string_view bytes) {
  IniFile ini;
  std::string text = DecodeText(bytes);
  Section* current = nullptr;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line = Trim(std::string_view(text).substr(pos, end - pos));
    pos = end + 1;
    // A CR directly followed by LF ends one line, not two: for "a\r\nb" end is 1, pos becomes 2
    // and is then moved to 3.
    if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;

    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      std::string_view name = line.substr(1);
      // Without a closing bracket, the rest of the line is the name.
      if (auto close = name.find(']'); close != std::string_view::npos)
        name = name.substr(0, close);
      name = Trim(name);
      std::string key = FoldCase(name);
      if (auto it = ini.index_.find(key); it != ini.index_.end()) {
        current = nullptr;  // a repeated section: the first one answers
        continue;
      }
      ini.index_.emplace(key, ini.sections_.size());
      ini.sections_.push_back(Section{std::string(name), {}, {}});
      current = &ini.sections_.back();
      continue;
    }
    // Keys before the first section, and keys in a repeated section, are dropped.
    if (current == nullptr) continue;
    auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view name = TrimRight(line.substr(0, eq));
    if (name.empty()) continue;
    std::string key = FoldCase(name);
    if (current->index.count(key)) continue;
    std::string_view value = Unquote(TrimLeft(line.substr(eq + 1)));
    current->index.emplace(key, current->entries.size());
    current->entries.emplace_back(std::string(name), CutValue(std::string(value)));
  }
  return ini;
}

std::optional<IniFile> IniFile::Load(const std::string& path) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  return Parse(*bytes);
}

const IniFile::Section* IniFile::Find(std::string_view section) const {
  auto it = index_.find(FoldCase(Trim(section)));
  return it == index_.end() ? nullptr : &sections_[it->second];
}

std::string IniFile::Get(std::string_view section, std::string_view key,
                         std::string_view fallback) const {
  if (const Section* s = Find(section)) {
    auto it = s->index.find(FoldCase(Trim(key)));
    if (it != s->index.end()) return s->entries[it->second].second;
  }
  return std::string(fallback);
}

bool IniFile::Has(std::string_view section, std::string_view key) const {
  const Section* s = Find(section);
  return s != nullptr && s->index.count(FoldCase(Trim(key))) != 0;
}

std::vector<std::string> IniFile::Sections() const {
  std::vector<std::string> names;
  for (const auto& s : sections_) names.push_back(s.name);
  return names;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
  std::vector<std::string> names;
  if (const Section* s = Find(section))
    for (const auto& e : s->entries) names.push_back(e.first);
  return names;
}

}  // namespace devidu::platform
