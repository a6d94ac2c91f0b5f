// Whether a catalogue entry is newer than what is installed, and the other
// small decisions the data update needs before it installs anything.
//
// Installed dates live in the settings store under root 0:
//   kind "COMET"       -> "General" / "CvocmtUpdate"
//   kind "MINORPLANET" -> "General" / "CvomplUpdate"
//   any other kind     -> "Cvoelu"  / the entry's FILE text, unchanged
// The value is the date number text of the item as it was installed.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "devidu/catalogue/UpdateObject.h"

namespace devidu {

struct InstalledDateKey {
  std::string Section;
  std::string Name;
};
InstalledDateKey InstalledDateKeyFor(const std::string& entrySection, const std::string& file);

// The stored installed date text (empty when none), read under root 0.
std::string ReadInstalledDate(const std::string& entrySection, const std::string& file);
// Writes it under root 0; false when the settings file could not be
// written (the date is then not recorded).
[[nodiscard]] bool WriteInstalledDate(const std::string& entrySection, const std::string& file,
                        const std::string& dateText);

// 1 when the entry's date number is greater than the installed one.
int IsThisLatestFile(const std::string& entrySection, const std::string& file,
                     const std::string& date);
template <typename Record>
int IsThisLatestFile(const Record& entry) {
  return IsThisLatestFile(entry.Section, entry.File, entry.Date);
}

// Size of one record of the minor-planet element file, and the offset of
// the mark that the host sets on records the user added or edited.
inline constexpr std::size_t kMinorPlanetRecordSize = 417;
inline constexpr std::size_t kUserEditMarkOffset = 414;
inline constexpr std::size_t kRecordsPerRead = 100;

// 1 when the installed file named by `file` (a FILE text) holds at least one
// complete record with the user-edit mark; 0 when not, or when it cannot be
// read. A mark in a trailing incomplete record does not count.
int IsUpdatedByUser(const std::string& file);

// 1 when a checked entry's OBJECT is "Star.Nova" or "Star.Supernova"
// (without regard to case).
int IsGDFUpdated(const std::vector<CUpdateObject>& entries,
                 const std::function<bool(std::size_t)>& isChecked);

// The source settings (root 1, "Cvoelu"): "UpdateViaNet" (default 1) and
// "UpdateFile" (default empty); and "UseLastUpdate" (root 0, "General",
// default 0).
int ReadUpdateViaNet();
std::string ReadUpdateFile();
int ReadUseLastUpdate();

}  // namespace devidu
