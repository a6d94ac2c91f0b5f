/*
 * Maps an entry's kind to the settings value that holds its installed date, reads and writes that
 * date under root 0, and compares it with a catalogue date by their date numbers. IsUpdatedByUser
 * scans the installed file record by record for the user-edit mark. IsGDFUpdated looks for nova
 * objects among the checked entries, and the last three functions read the source and date
 * settings.
 */
#include "devidu/catalogue/Freshness.h"

#include <cstdio>
#include <vector>

#include "devidu/catalogue/Catalogue.h"
#include "devidu/catalogue/SettingNames.h"
#include "devidu/catalogue/TargetFileName.h"
#include "devidu/host/CRegistry.h"
#include "devidu/platform/Text.h"

namespace devidu {

InstalledDateKey InstalledDateKeyFor(const std::string& entrySection, const std::string& file) {
  // Kinds are compared without regard to case; any other section name stores its date under
  // Cvoelu, using the FILE text as the value name.
  if (platform::EqualsNoCase(entrySection, names::kComet)) return {names::kGeneral, names::kCvocmtUpdate};
  if (platform::EqualsNoCase(entrySection, names::kMinorPlanet))
    return {names::kGeneral, names::kCvomplUpdate};
  return {names::kCvoelu, file};
}

std::string ReadInstalledDate(const std::string& entrySection, const std::string& file) {
  InstalledDateKey key = InstalledDateKeyFor(entrySection, file);
  return UnderRoot0([&] { return CRegistry::ReadText(key.Section, key.Name, ""); });
}

bool WriteInstalledDate(const std::string& entrySection, const std::string& file,
                        const std::string& dateText) {
  InstalledDateKey key = InstalledDateKeyFor(entrySection, file);
  return UnderRoot0([&] { return CRegistry::Write(key.Section, key.Name, dateText); }) != 0;
}

int IsThisLatestFile(const std::string& entrySection, const std::string& file,
                     const std::string& date) {
  // The stored text is read by the same leading-digits rule, so an entry whose date number is
  // 20240315 counts as newer only when the stored number is smaller; equal dates give 0.
  int installed = platform::Wtoi(ReadInstalledDate(entrySection, file));
  return DateNumber(date) > installed ? 1 : 0;
}

int IsUpdatedByUser(const std::string& file) {
  std::string path = MakeTargetFileName(file);
  // With no target path there is nothing to check, and the file counts as not edited.
  if (path.empty()) return 0;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return 0;
  std::vector<unsigned char> buffer(kMinorPlanetRecordSize * kRecordsPerRead);
  int found = 0;
  for (;;) {
    // fread counts whole records only, so a trailing partial record is never examined.
    std::size_t records = std::fread(buffer.data(), kMinorPlanetRecordSize, kRecordsPerRead, in);
    if (records == 0) break;
    for (std::size_t r = 0; r < records && !found; ++r)
      found = buffer[r * kMinorPlanetRecordSize + kUserEditMarkOffset] == '*';
    // A short read means end of file or an error, so the loop stops without reading again.
    if (found || records < kRecordsPerRead) break;
  }
  std::fclose(in);
  return found;
}

int IsGDFUpdated(const std::vector<CUpdateObject>& entries,
                 const std::function<bool(std::size_t)>& isChecked) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Unchecked entries are skipped whatever their OBJECT is.
    if (!isChecked(i)) continue;
    const std::string& object = entries[i].Object;
    if (platform::EqualsNoCase(object, "Star.Nova") || platform::EqualsNoCase(object, "Star.Supernova"))
      return 1;
  }
  return 0;
}

// These two read without UnderRoot0, unlike ReadUseLastUpdate below.
int ReadUpdateViaNet() { return CRegistry::ReadInt(names::kCvoelu, names::kUpdateViaNet, 1); }

std::string ReadUpdateFile() { return CRegistry::ReadText(names::kCvoelu, names::kUpdateFile, ""); }

int ReadUseLastUpdate() {
  return UnderRoot0([] { return CRegistry::ReadInt(names::kGeneral, names::kUseLastUpdate, 0); });
}

}  // namespace devidu
