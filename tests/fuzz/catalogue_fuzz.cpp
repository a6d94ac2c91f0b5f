// The catalogue walk on raw INI bytes: header check, the walk over the
// "SECTION%d" series into both record kinds, and what the scan does with
// every entry (target name, date number, version check, list row). The
// first input byte holds the UseLastUpdate flag (bit 0) and the list's
// column width (the other bits); the rest is the catalogue.
//
// Invariants:
//  - onEntry sees the indexes 0, 1, 2, ... right after each append;
//  - the walk takes SECTION1..SECTIONn, each naming at least two UTF-16 code
//    units, and stops exactly at the first shorter or missing one; both
//    record kinds get the same entries;
//  - an entry's date is LAST_UPDATE when the flag is on and it is not
//    empty, else DATE;
//  - every FILE text is refused or lands inside its base folder
//    (TargetNameCheck.h);
//  - every list row has its name column exactly `width` code units wide.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "devidu/catalogue/Catalogue.h"
#include "devidu/catalogue/ScanRow.h"
#include "devidu/platform/IniFile.h"
#include "devidu/platform/Text.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/TargetNameCheck.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  devidu::fuzz::UseFuzzDataHome();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace devidu;
  using platform::Utf16Length;
  if (size == 0) return 0;
  const int useLastUpdate = data[0] & 1;
  const int width = data[0] >> 1;
  const platform::IniFile ini = platform::IniFile::Parse(fuzz::AsText(data + 1, size - 1));
  (void)IsCatalogue(ini);
  FUZZ_CHECK(fuzz::IsValidUtf8(CatalogueComment(ini)));

  std::vector<CUpdateObject> entries;
  std::size_t calls = 0;
  WalkCatalogue(ini, useLastUpdate, entries, [&](std::size_t index) {
    FUZZ_CHECK(index == calls && index + 1 == entries.size());
    ++calls;
  });
  std::vector<CUpdateInfoObject> infos;
  WalkCatalogue(ini, useLastUpdate, infos, [](std::size_t) {});
  FUZZ_CHECK(calls == entries.size() && infos.size() == entries.size());

  const auto seriesKey = [](std::size_t i) { return "SECTION" + std::to_string(i + 1); };
  FUZZ_CHECK(Utf16Length(ini.Get("GLOBAL", seriesKey(entries.size()))) < 2);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const CUpdateObject& e = entries[i];
    const CUpdateInfoObject& info = infos[i];
    FUZZ_CHECK(Utf16Length(e.Section) >= 2 && e.Section == ini.Get("GLOBAL", seriesKey(i)));
    FUZZ_CHECK(info.Section == e.Section && info.Name == e.Name && info.File == e.File &&
               info.Data == e.Data && info.Size == e.Size && info.Date == e.Date);
    const std::string lastUpdate = ini.Get(e.Section, "LAST_UPDATE");
    FUZZ_CHECK(e.Date ==
               (useLastUpdate && !lastUpdate.empty() ? lastUpdate : ini.Get(e.Section, "DATE")));

    fuzz::CheckTargetName(e.File);
    FUZZ_CHECK(Utf16Length(DateNumberText(e.Date)) <= Utf16Length(e.Date));
    (void)DateNumber(e.Date);
    (void)IsVersionInstallable(e.Version);

    const std::u16string row = platform::Utf8ToUtf16(FormatScanRow(e, width));
    const std::u16string shownDate = platform::Utf8ToUtf16(e.Date.substr(0, e.Date.find('\0')));
    FUZZ_CHECK(row.size() > static_cast<std::size_t>(width) && row[width] == u' ');
    FUZZ_CHECK(row.ends_with(u"(" + shownDate + u")"));
  }
  return 0;
}
