/*
 * Checks a parsed INI file for the catalogue magic, fills either entry record type from one entry
 * section, and turns catalogue date, size and version texts into numbers or verdicts. Both
 * GetUpdateObject overloads fill the shared fields through one template and apply LAST_UPDATE
 * last, so that it can override DATE. DiagnoseNotCatalogue reads the file again by itself, and
 * only when diagnostics are wanted.
 */
#include "devidu/catalogue/Catalogue.h"

#include <cstdint>

#include "devidu/platform/Diagnostics.h"
#include "devidu/platform/Files.h"

namespace devidu {
namespace {

template <typename Record>
void ReadCommonFields(Record& entry, const platform::IniFile& ini, const std::string& section) {
  entry.Section = section;
  entry.Name = ini.Get(section, "NAME");
  entry.File = ini.Get(section, "FILE");
  entry.Data = ini.Get(section, "DATA");
  entry.Size = ParseSize(ini.Get(section, "SIZE"));
  entry.Date = ini.Get(section, "DATE");
}

void ApplyLastUpdate(std::string& date, const platform::IniFile& ini, const std::string& section,
                     int useLastUpdate) {
  // With the option off, DATE stays even when LAST_UPDATE is set; with it on, an empty LAST_UPDATE
  // also leaves DATE.
  if (useLastUpdate == 0) return;
  std::string last = ini.Get(section, "LAST_UPDATE");
  if (!last.empty()) date = last;
}

}  // namespace

bool IsCatalogue(const platform::IniFile& ini) {
  std::string key = ini.Get("GLOBAL", "KEY");
  // A missing KEY reads as empty and is rejected before the comparison.
  return !key.empty() && key == kCatalogueMagic;
}

void DiagnoseNotCatalogue(const std::string& path) {
  if (!platform::DiagnosticsWanted()) return;
  constexpr std::size_t kShown = 48;
  constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
  // An unreadable file counts as empty, so the line reports 0 bytes and an empty start.
  const std::string bytes = platform::ReadFileBytes(path).value_or(std::string());
  std::string_view start = bytes;
  // The byte count still includes the mark; only the start that is shown skips it.
  if (start.starts_with(kUtf8Bom)) start.remove_prefix(kUtf8Bom.size());
  std::string line = "not a catalogue: " + path + " (" + std::to_string(bytes.size()) +
                     " bytes) starts with \"" + std::string(start.substr(0, kShown)) + "\"";
  if (start.size() > kShown) line += "...";
  // Diagnose escapes what a terminal would obey.
  platform::Diagnose(line);
}

std::string CatalogueComment(const platform::IniFile& ini) { return ini.Get("GLOBAL", "COMMENT"); }

void GetUpdateObject(CUpdateObject& entry, const platform::IniFile& ini, const std::string& section,
                     int useLastUpdate) {
  ReadCommonFields(entry, ini, section);
  entry.Object = ini.Get(section, "OBJECT");
  entry.Version = ini.Get(section, "VERSION");
  entry.Sha256 = ini.Get(section, "SHA256");
  ApplyLastUpdate(entry.Date, ini, section, useLastUpdate);
}

void GetUpdateObject(CUpdateInfoObject& entry, const platform::IniFile& ini,
                     const std::string& section, int useLastUpdate) {
  ReadCommonFields(entry, ini, section);
  ApplyLastUpdate(entry.Date, ini, section, useLastUpdate);
}

std::string DateNumberText(const std::string& date) {
  // Positions count UTF-16 characters of the date text.
  std::u16string units = platform::Utf8ToUtf16(date);
  // Cuts are by position, not by separator: "2024/3/15" gives "2024", then "3/", then "5", so
  // "20243/5", which DateNumber reads as 20243.
  std::u16string out;
  out += units.substr(0, 4);
  if (units.size() > 5) out += units.substr(5, 2);
  if (units.size() > 8) out += units.substr(8);
  return platform::Utf16ToUtf8(out);
}

int DateNumber(const std::string& date) { return platform::Wtoi(DateNumberText(date)); }

bool IsVersionInstallable(const std::string& version) {
  // An empty VERSION is always installable. Otherwise the comparison is ordinal, not numeric:
  // "12.0" is a prefix of the limit and passes, "12.1" fails, and "9.0" fails because '9' sorts
  // after '1'.
  return version.empty() || platform::CompareUtf16Ordinal(version, kModuleVersionLimit) <= 0;
}

std::uint32_t ParseSize(const std::string& text) {
  // The leading-number rule of the platform, taken as the 32-bit value.
  return static_cast<std::uint32_t>(platform::Wtoi(text));
}

}  // namespace devidu
