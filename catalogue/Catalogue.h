// Reading an update catalogue: the header check, the walk over its entries
// and the reading of one entry. The same code serves the data update
// dialog (CUpdateObject) and the start-up check (CUpdateInfoObject).
//
// Layout: an INI file. Section "GLOBAL" holds "KEY" (must be exactly
// kCatalogueMagic), "COMMENT", and the series "SECTION1", "SECTION2", ...
// naming one entry section each. The walk ends at the first key of the
// series whose value has fewer than two characters (missing, empty, or a
// one-character name).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devidu/catalogue/UpdateObject.h"
#include "devidu/platform/IniFile.h"
#include "devidu/platform/Text.h"

namespace devidu {

inline constexpr const char* kCatalogueMagic = "CVOQEL120-DATA-UPDATE-1.0";
// The highest VERSION text this module installs is anything that compares
// (ordinal, UTF-16) at most equal to this text.
inline constexpr const char* kModuleVersionLimit = "12.0\"a\"";

// True when "GLOBAL"/"KEY" is exactly the catalogue magic.
bool IsCatalogue(const platform::IniFile& ini);

// Tells the diagnostics that the file at `path` is no catalogue, with its
// first bytes (after a UTF-8 byte-order mark), so a login page, an error
// page or a UTF-16 file served in its place can be told apart.
void DiagnoseNotCatalogue(const std::string& path);

// The catalogue's comment ("GLOBAL"/"COMMENT"), escapes not yet resolved.
std::string CatalogueComment(const platform::IniFile& ini);

// Fills an entry from section `section`. With `useLastUpdate` non-zero a
// non-empty "LAST_UPDATE" replaces "DATE".
void GetUpdateObject(CUpdateObject& entry, const platform::IniFile& ini, const std::string& section,
                     int useLastUpdate);
void GetUpdateObject(CUpdateInfoObject& entry, const platform::IniFile& ini,
                     const std::string& section, int useLastUpdate);

// Empties `entries`, then appends one record per entry in walk order and
// calls onEntry(index) right after each append.
template <typename Record, typename OnEntry>
void WalkCatalogue(const platform::IniFile& ini, int useLastUpdate, std::vector<Record>& entries,
                   OnEntry onEntry) {
  entries.clear();
  for (int n = 1;; ++n) {
    std::string section = ini.Get("GLOBAL", platform::Format("SECTION%d", n));
    if (platform::Utf16Length(section) <= 1) break;
    Record record;
    GetUpdateObject(record, ini, section, useLastUpdate);
    entries.push_back(std::move(record));
    onEntry(entries.size() - 1);
  }
}

// The date number text of a catalogue date: characters 0-3, 5-6 and 8 to
// the end, by position ("2024/03/15" gives "20240315"; a shorter date gives
// a shorter text).
std::string DateNumberText(const std::string& date);
// Its value by the leading-digits rule; 0 for an empty date.
int DateNumber(const std::string& date);

// True when this module may install an entry with that VERSION text.
bool IsVersionInstallable(const std::string& version);

// "SIZE" text to bytes: leading decimal digits, 0 when there are none.
std::uint32_t ParseSize(const std::string& text);

}  // namespace devidu
