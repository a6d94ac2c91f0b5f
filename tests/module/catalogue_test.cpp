/*
 * Checks the catalogue readers and the helpers that act on their entries: the GLOBAL KEY test, the
 * walk that turns SECTIONn lines into entries, date and version parsing, the mapping of FILE names
 * to paths under the data folders, the installed-date and user-edit checks, and the scan-row text.
 * Most tests run a table of cases under SCOPED_TRACE, so a failing row names itself. Tests that
 * touch folders or stored dates first build a SandboxHome before they ask for EngineDataFolder,
 * AppDataFolder or a stored value.
 */
#include "devidu/catalogue/Catalogue.h"

#include <gtest/gtest.h>

#include "devidu/catalogue/Freshness.h"
#include "devidu/catalogue/ScanRow.h"
#include "devidu/catalogue/TargetFileName.h"
#include "devidu/host/CRegistry.h"
#include "devidu/host/DataFolders.h"
#include "devidu/platform/Files.h"
#include "tests/support/SandboxHome.h"

namespace devidu {
namespace {

using platform::IniFile;

// Runs WalkCatalogue and also checks its callback: it must be called once for each entry produced,
// in order, so a walk that skips, repeats or reorders a callback fails every test that uses this
// helper.
std::vector<CUpdateObject> Walk(const IniFile& ini, int useLastUpdate = 0) {
  std::vector<CUpdateObject> entries;
  std::vector<std::size_t> seen;
  WalkCatalogue(ini, useLastUpdate, entries, [&](std::size_t i) { seen.push_back(i); });
  // For two entries the callback must have reported exactly 0 then 1.
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], i);
  EXPECT_EQ(seen.size(), entries.size());
  return entries;
}

// Section and key names match in any case and the value may be quoted, but the KEY value itself
// must match exactly; empty, truncated and binary input must all give false.
TEST(CatalogueTest, HeaderCheck) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\n", true},
      {"[global]\nkey = \"CVOQEL120-DATA-UPDATE-1.0\"\n", true},
      {"[GLOBAL]\nKEY=cvoqel120-data-update-1.0\n", false},  // case counts
      {"[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0x\n", false},
      {"[GLOBAL]\nKEY=\n", false},
      {"", false},
      {"[GLOBAL]\nKE", false},  // truncated
      {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsCatalogue(IniFile::Parse(c.text)), c.ok);
  }
}

// The walk reads SECTION1, SECTION2, ... and stops at the first missing number or the first name
// of one character: in the first row SECTION3 is absent, so RedSpot under SECTION4 is never
// reached, and in the third row "X" ends the walk before Sat.
TEST(CatalogueTest, WalkStopsAtTheFirstGapOrShortName) {
  const struct {
    const char* global;
    std::vector<std::string> sections;
  } cases[] = {
      {"SECTION1=COMET\nSECTION2=Sat\nSECTION4=RedSpot\n", {"COMET", "Sat"}},
      {"SECTION1=\nSECTION2=COMET\n", {}},
      {"SECTION1=COMET\nSECTION2=X\nSECTION3=Sat\n", {"COMET"}},
      {"SECTION1=COMET\nSECTION2=彗\n", {"COMET"}},  // one character, however many bytes
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.global);
    // None of the listed sections exists here, yet entries come out: a name in GLOBAL makes an
    // entry whether or not its section is present.
    auto entries = Walk(IniFile::Parse(std::string("[GLOBAL]\n") + c.global));
    std::vector<std::string> sections;
    for (const auto& e : entries) sections.push_back(e.Section);
    EXPECT_EQ(sections, c.sections);
  }
}

// Section lookup ignores case beyond ASCII: "Ärger" finds [ärger] and the full-width ＳＴＡＲ finds
// [ｓｔａｒ]; key names inside a section (name, file) also match in any case.
TEST(CatalogueTest, WalkFindsSectionsWhoseNamesDifferInCase) {
  IniFile ini = IniFile::Parse(
      "[global]\nsection1=Ärger\nSECTION2=ＳＴＡＲ\n"
      "[ärger]\nname=不具合\nfile=DERAVE7:a.dat\n"
      "[ｓｔａｒ]\nNAME=恒星\n");
  auto entries = Walk(ini);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Section, "Ärger");  // as the series names it
  EXPECT_EQ(entries[0].Name, "不具合");
  EXPECT_EQ(entries[0].File, "DERAVE7:a.dat");
  EXPECT_EQ(entries[1].Name, "恒星");
}

// SIZE takes its leading digits, so "1536x" reads as 1536; Comet has no SIZE, FILE or DATA at all.
TEST(CatalogueTest, ReadsAnEntryAndLastUpdate) {
  const char* text =
      "[GLOBAL]\nSECTION1=Sat\nSECTION2=Comet\n"
      "[Sat]\nNAME=人工衛星\nFILE=DERAVE7:satellite\\sat.tle\nDATA=sat/sat.tle\nSIZE=1536x\n"
      "DATE=2020/01/01\nLAST_UPDATE=2020/03/05\nOBJECT=ArtificialSatellite\nVERSION=12.0\n"
      "[Comet]\nNAME=彗星\nDATE=2020/01/01\nLAST_UPDATE=\n";
  IniFile ini = IniFile::Parse(text);
  auto weekly = Walk(ini, 0);
  ASSERT_EQ(weekly.size(), 2u);
  EXPECT_EQ(weekly[0].Name, "人工衛星");
  EXPECT_EQ(weekly[0].File, "DERAVE7:satellite\\sat.tle");
  EXPECT_EQ(weekly[0].Data, "sat/sat.tle");
  EXPECT_EQ(weekly[0].Size, 1536u);
  EXPECT_EQ(weekly[0].Date, "2020/01/01");
  EXPECT_EQ(weekly[0].Object, "ArtificialSatellite");
  EXPECT_EQ(weekly[0].Version, "12.0");
  EXPECT_EQ(weekly[1].Size, 0u);  // missing keys read empty

  // With useLastUpdate 1 a non-empty LAST_UPDATE replaces DATE: Sat's 2020/01/01 becomes
  // 2020/03/05.
  auto daily = Walk(ini, 1);
  EXPECT_EQ(daily[0].Date, "2020/03/05");
  EXPECT_EQ(daily[1].Date, "2020/01/01");  // an empty LAST_UPDATE leaves DATE

  // The same walk fills CUpdateInfoObject entries and applies the same LAST_UPDATE rule to their
  // Date.
  std::vector<CUpdateInfoObject> info;
  WalkCatalogue(ini, 1, info, [](std::size_t) {});
  ASSERT_EQ(info.size(), 2u);
  EXPECT_EQ(info[0].Date, "2020/03/05");
}

// The rows show DateNumberText keeping characters 0-3, 5-6 and everything from 8 on, whatever
// stands at 4 and 7: "2024/3/5" gives "2024" + "3/" + "" = "20243/", and DateNumber then takes the
// leading digits, 20243; "2024-03-15 extra" gives "20240315 extra" and 20240315.
TEST(CatalogueTest, DatesVersionsAndSizes) {
  const struct {
    const char* date;
    const char* text;
    int number;
  } dates[] = {
      {"2024/03/15", "20240315", 20240315}, {"2024-03-15 extra", "20240315 extra", 20240315},
      {"2024/03", "202403", 202403},        {"", "", 0},
      {"2024/3/5", "20243/", 20243},
  };
  for (const auto& d : dates) {
    SCOPED_TRACE(d.date);
    EXPECT_EQ(DateNumberText(d.date), d.text);
    EXPECT_EQ(DateNumber(d.date), d.number);
  }
  // Empty, 11.9 and 12.0 install while 12.1 and 13 do not; after 12.0 a quoted "a" is accepted and
  // a quoted "b" is refused.
  const struct {
    const char* version;
    bool ok;
  } versions[] = {{"", true},      {"12.0", true}, {"11.9", true},      {"12.0\"a\"", true},
                  {"12.1", false}, {"13", false},  {"12.0\"b\"", false}};
  for (const auto& v : versions) {
    SCOPED_TRACE(v.version);
    EXPECT_EQ(IsVersionInstallable(v.version), v.ok);
  }
}

// A FILE name maps only under the DERAVE7: prefix (engine folder) or CVOQEL12: (app folder), in
// any case; backslashes become '/', ".." is resolved, only the first colon splits ("a:b" stays
// whole), and a name without a known prefix, one that climbs out of its folder or one 300
// characters long gives "".
TEST(TargetFileNameTest, MapsPrefixesAndRefusesEscapes) {
  test::SandboxHome home;
  const std::string engine = EngineDataFolder();
  const std::string app = AppDataFolder();
  const struct {
    std::string name;
    std::string expected;
  } cases[] = {
      {"DERAVE7:solar\\comet.dat", engine + "/solar/comet.dat"},
      {"derave7:solar\\comet.dat", engine + "/solar/comet.dat"},
      {"CVOQEL12:imagedb\\db.dat", app + "/imagedb/db.dat"},
      {"CVOQEL12:a:b", app + "/a:b"},
      {"DERAVE7:sub\\..\\x.dat", engine + "/x.dat"},
      {"DERAVE7:..\\..\\x.dat", ""},
      {"DERAVE7:..\\7.0x\\f", ""},  // a sibling folder that shares the prefix
      {"DERAVE7:..\\..\\corcvo\\7.0\\f", ""},
      {"solar\\comet.dat", ""},
      {":solar\\comet.dat", ""},
      {"C:\\data\\x.dat", ""},
      {"DERAVE7:" + std::string(300, 'a'), ""},
  };
  // The "7.0x" row passes only if containment compares whole path components: a plain
  // string-prefix test would accept the sibling folder.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MakeTargetFileName(c.name), c.expected);
  }
}

// Every row holds a C0 control, DEL, a C1 control encoded in UTF-8 or a NUL, inside the path or
// inside the prefix, and each must give "".
TEST(TargetFileNameTest, RefusesControlCharacters) {
  test::SandboxHome home;
  using namespace std::string_literals;
  // The file system ends a path at a NUL: the name below would be checked
  // as one path and opened as "7.0/sub/name.dat" or a shorter one.
  const std::string cases[] = {
      "DERAVE7:sub\\name.dat\0..\\..\\..\\x"s,
      "DERAVE7:\0"s,
      "CVOQEL12:a\0b"s,
      "DERAVE7:solar\\comet\x01.dat",
      "DERAVE7:solar\tcomet.dat",
      "DERAVE7:solar\\comet.dat\n",
      "DERAVE7:solar\\comet.dat\r",
      "DERAVE7:solar\\comet\x1f.dat",
      "DERAVE7:solar\\comet\x7f.dat",
      "DERAVE7:solar\\comet\u0085.dat",  // NEL, a C1 control
      "DERAVE7:solar\\comet\u009f.dat",
      "DERAVE7\x01:solar\\comet.dat",
  };
  for (const auto& name : cases) {
    // PrintToString makes the NUL and the control bytes visible in the trace.
    SCOPED_TRACE(testing::PrintToString(name));
    EXPECT_EQ(MakeTargetFileName(name), "");
  }
  // Characters next to the controls in UTF-8 stay allowed.
  const std::string engine = EngineDataFolder();
  // U+00A0 and é sit just above the C1 range in UTF-8 and must still map to a path.
  EXPECT_EQ(MakeTargetFileName("DERAVE7:solar\\\u00a0\u00e9.dat"),
            engine + "/solar/\u00a0\u00e9.dat");

  // The same name as a catalogue carries it: the INI reader keeps the NUL.
  const IniFile ini = IniFile::Parse(
      "[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\nSECTION1=Bad\n[Bad]\n"
      "FILE=DERAVE7:sub\\name.dat\0..\\..\\..\\x\nDATE=2026/01/01\n"s);
  // The walk keeps the NUL in File, so MakeTargetFileName is what refuses the name.
  const auto entries = Walk(ini);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_NE(entries[0].File.find('\0'), std::string::npos);
  EXPECT_EQ(MakeTargetFileName(entries[0].File), "");
}

// IsThisLatestFile gives 1 only when the catalogue date's number is greater than the stored one;
// nothing stored or an unreadable stored value counts as older, while an empty catalogue date
// never counts as newer.
TEST(FreshnessTest, ComparesDateNumbersWithTheInstalledDate) {
  test::SandboxHome home;
  const struct {
    const char* stored;  // null: nothing stored
    const char* date;
    int newer;
  } cases[] = {
      {nullptr, "2020/03/05", 1},
      {"20200305", "2020/03/05", 0},
      {"20200305", "2020/03/06", 1},
      {"20200305", "2020/03/04", 0},
      {"20200305", "", 0},
      {"garbage", "2020/03/05", 1},
      {nullptr, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored ? c.stored : "(none)") + " vs " + c.date);
    // Each row writes into its own SandboxHome, so a date stored by one row is not what the next
    // row compares against.
    test::SandboxHome fresh;
    if (c.stored) {
      ASSERT_TRUE(WriteInstalledDate("RedSpot", "DERAVE7:solar\\redspot.dat", c.stored));
    }
    EXPECT_EQ(IsThisLatestFile("RedSpot", "DERAVE7:solar\\redspot.dat", c.date), c.newer);
  }
  // Kinds choose where the date lives; data files share a date by FILE.
  ASSERT_TRUE(WriteInstalledDate("comet", "ignored", "20240101"));
  ASSERT_TRUE(WriteInstalledDate("MinorPlanet", "ignored", "20240102"));
  ASSERT_TRUE(WriteInstalledDate("Sat", "DERAVE7:satellite\\sat.tle", "20240103"));
  // A comet date is read back from General/CvocmtUpdate and a MinorPlanet date from
  // General/CvomplUpdate, both under root 0.
  EXPECT_EQ(UnderRoot0([] { return CRegistry::ReadText("General", "CvocmtUpdate"); }), "20240101");
  EXPECT_EQ(UnderRoot0([] { return CRegistry::ReadText("General", "CvomplUpdate"); }), "20240102");
  // SatAttr shares Sat's FILE, so Sat's stored 20240103 makes 2024/01/03 not newer for SatAttr.
  EXPECT_EQ(IsThisLatestFile("SatAttr", "DERAVE7:satellite\\sat.tle", "2024/01/03"), 0);
  // After the UnderRoot0 calls the default sub-key reads 1 again.
  EXPECT_EQ(CRegistry::DefaultSubKey(), 1);
}

// A '*' at kUserEditMarkOffset gives 1 only inside a record of full kMinorPlanetRecordSize length;
// a mark in a cut-off tail or in a file shorter than one record is ignored.
TEST(FreshnessTest, UserEditMarkCountsOnlyInCompleteRecords) {
  test::SandboxHome home;
  auto record = [](bool marked) {
    std::string r(kMinorPlanetRecordSize, ' ');
    if (marked) r[kUserEditMarkOffset] = '*';
    return r;
  };
  const std::string target = MakeTargetFileName("DERAVE7:solar\\cvompl.eld");
  const struct {
    const char* label;
    std::string bytes;
    int expected;
  } cases[] = {
      {"clean", record(false) + record(false), 0},
      {"second record marked", record(false) + record(true), 1},
      {"mark in record 150 (second read)",
       [&] {
         std::string s;
         // 150 records with the mark only in the last, so the check has to look past the start of
         // a long file.
         for (int i = 0; i < 150; ++i) s += record(i == 149);
         return s;
       }(),
       1},
      {"mark in incomplete tail", record(false) + record(true).substr(0, 416), 0},
      {"shorter than one record", record(true).substr(0, 415), 0},
      {"empty", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The folder is made before every write, so each row works whatever the previous row left.
    ASSERT_TRUE(platform::EnsureFolder(platform::ParentFolder(target)));
    ASSERT_TRUE(platform::WriteFileAtomic(target, c.bytes));
    EXPECT_EQ(IsUpdatedByUser("DERAVE7:solar\\cvompl.eld"), c.expected);
  }
  // A removed file and a name without a known prefix both give 0.
  platform::RemoveFile(target);
  EXPECT_EQ(IsUpdatedByUser("DERAVE7:solar\\cvompl.eld"), 0);
  EXPECT_EQ(IsUpdatedByUser("nowhere"), 0);
}

// Only entries the predicate selects are looked at: entry 0 is never selected, entry 1's
// lower-case star.supernova gives 1, plain Star gives 0, and an empty list gives 0.
TEST(FreshnessTest, NovaReloadLooksOnlyAtCheckedEntries) {
  std::vector<CUpdateObject> entries(3);
  entries[0].Object = "Star.Nova";
  entries[1].Object = "star.supernova";
  entries[2].Object = "Star";
  EXPECT_EQ(IsGDFUpdated(entries, [](std::size_t i) { return i == 2; }), 0);
  EXPECT_EQ(IsGDFUpdated(entries, [](std::size_t i) { return i == 1; }), 1);
  EXPECT_EQ(IsGDFUpdated({}, [](std::size_t) { return true; }), 0);
}

// Sizes are shown in KB rounded down except that a non-zero size under 1024 shows as 1: 1536 gives
// 1 and 123456789 / 1024 = 120563.27 gives 120563; "LongerThanEight" is cut to 8 bytes, while the
// Japanese name is kept whole.
TEST(ScanRowTest, ColumnsLineUp) {
  const struct {
    const char* name;
    std::uint32_t size;
    const char* expected;
  } cases[] = {
      {"Comet", 0, "Comet       0KB  (2024/03/15)"},
      {"Comet", 1, "Comet       1KB  (2024/03/15)"},
      {"Comet", 1024, "Comet       1KB  (2024/03/15)"},
      {"Comet", 1536, "Comet       1KB  (2024/03/15)"},
      {"Comet", 2048, "Comet       2KB  (2024/03/15)"},
      {"Comet", 123456789, "Comet    120563KB  (2024/03/15)"},
      {"LongerThanEight", 2048, "LongerTh    2KB  (2024/03/15)"},
      {"彗星データ", 2048, "彗星データ       2KB  (2024/03/15)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CUpdateObject e;
    e.Name = c.name;
    e.Size = c.size;
    e.Date = "2024/03/15";
    EXPECT_EQ(FormatScanRow(e, 8), c.expected);
  }
  // The column width is no simple function of the name width: 8 gives 29 and 7 gives 34.
  EXPECT_EQ(ScanColumnWidth(8), 29);
  EXPECT_EQ(ScanColumnWidth(7), 34);
}

}  // namespace
}  // namespace devidu
