// `devidu update` end to end: the real executable, run as a child process in
// a sandbox home, against the loopback nginx (HTTP and HTTPS) and against a
// catalogue file, checked from what it leaves behind: installed files, dates
// in the settings store, the engine's command log, the temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "devidu/host/CRegistry.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/NamedMutex.h"
#include "devidu/platform/Text.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SandboxHome.h"
#include "tests/support/TestServers.h"

namespace devidu {
namespace {

namespace fs = std::filesystem;
using platform::Format;

const std::string kSamples = std::string(DEVIDU_SOURCE_DIR) + "/samples";
constexpr const char* kComplete = "status: 更新が完了しました\n";
constexpr const char* kNothingNew = "status: 更新が可能なデータはありません\n";

// Where a catalogue item ends up, and the date the run records for it.
struct Installed {
  const char* data;     // below the catalogue's folder
  const char* target;   // below $XDG_DATA_HOME/Kestrelle; empty when not copied
  const char* section;  // settings store, root 0
  const char* name;
  const char* date;
};

// The sample catalogue (samples/catalogue/update.ini). The comet file is
// imported into the element file, never copied over it.
const Installed kSampleItems[] = {
    {"comet/comet.txt", "", "General", "CvocmtUpdate", "20261201"},
    {"cvompl.eld", "CorCvo/7.0/solar/cvompl.eld", "General", "CvomplUpdate", "20261201"},
    {"satellite/satellite.tle", "CorCvo/7.0/satellite/satellite.tle", "Cvoelu",
     "DERAVE7:satellite\\satellite.tle", "20261206"},
    {"satellite/satattr.dat", "CorCvo/7.0/satellite/satattr.dat", "Cvoelu",
     "DERAVE7:satellite\\satattr.dat", "20261120"},
    {"solar/redspot.dat", "CorCvo/7.0/solar/redspot.dat", "Cvoelu", "DERAVE7:solar\\redspot.dat",
     "20261201"},
    {"solar/bessel.dat", "CorCvo/7.0/solar/bessel.dat", "Cvoelu", "DERAVE7:solar\\bessel.dat",
     "20261015"},
    {"imagedb/imagedb.dat", "cvoqel12/imagedb/imagedb.dat", "Cvoelu",
     "CVOQEL12:imagedb\\imagedb.dat", "20260930"},
    {"star/nova.dat", "CorCvo/7.0/star/nova.dat", "Cvoelu", "DERAVE7:star\\nova.dat", "20261203"},
    {"spacecraft/probe1.trj", "CorCvo/7.0/solar/spacecraft/probe1.trj", "Cvoelu",
     "DERAVE7:solar\\spacecraft\\probe1.trj", "20261101"},
    {"spacecraft/seeker.trj", "CorCvo/7.0/solar/spacecraft/seeker.trj", "Cvoelu",
     "DERAVE7:solar\\spacecraft\\seeker.trj", "20261101"},
};

// What one run should tell the engine, for building its exact command log.
struct ExpectedRun {
  bool firstRun = true;                   // the element files get registered
  int cometsBefore = -1;                  // -1: no comet entry
  std::vector<std::string> cometNotices;  // after "? solar.comet.count"
  bool minorPlanets = false;
  std::vector<std::string> satellitesBefore;  // numbers; a fresh engine shows them all
  std::vector<std::string> satellitesAfter;
  bool novae = false;
};

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class UpdateEndToEnd : public ::testing::Test {
 protected:
  test::SandboxHome home;
  const std::string kestrelle = home.DataHome() + "/Kestrelle";
  const std::string engineData = kestrelle + "/CorCvo/7.0";
  const std::string engineLog = home.Root() + "/engine.log";
  int runs = 0;

  // The data an installed planetarium has.
  void InstallSampleData() { home.InstallSampleData(); }

  test::RunResult Update(const std::vector<std::string>& source,
                         const test::ChildOptions& options = {}) {
    std::vector<std::string> args = {"update"};
    args.insert(args.end(), source.begin(), source.end());
    for (const char* a : {"--yes", "--engine-log"}) args.push_back(a);
    args.push_back(engineLog);
    // Output goes beside the sandbox's folders, never into TMPDIR.
    return test::RunDevidu(args, home.Root() + Format("/run%d.out", ++runs), options);
  }

  std::string InstalledBytes(const std::string& relative) const {
    return platform::ReadFileBytes(kestrelle + "/" + relative).value_or("<missing>");
  }
  static std::string StoredDate(const std::string& section, const std::string& name) {
    return UnderRoot0([&] { return CRegistry::ReadText(section, name); });
  }
  std::vector<std::string> LogLines() const {
    return SplitLines(platform::ReadFileBytes(engineLog).value_or(""));
  }
  bool TempDirEmpty() const { return fs::is_empty(home.TempDir()); }

  // The exact command log of one run, "\t" + answer where there is one.
  std::vector<std::string> ExpectedLog(const ExpectedRun& run) const {
    const std::string e = engineData;
    const std::string comets = e + "/solar/cvocmt.eld";
    const std::string minor = e + "/solar/cvompl.eld";
    const std::string satellites = e + "/satellite/satellite.tle";
    std::vector<std::string> log;
    if (run.firstRun) log = {"? solar.comet.file\t" + comets, "? Solar.MinorPlanet.File\t" + minor};
    if (run.cometsBefore >= 0) {
      log.push_back("? solar.comet.file\t" + comets);  // is it the registered file?
      log.push_back(Format("? solar.comet.count\t%d", run.cometsBefore));
      log.push_back("? solar.comet.file\t" + comets);  // the importer's target
      log.insert(log.end(), run.cometNotices.begin(), run.cometNotices.end());
    }
    if (run.minorPlanets)
      for (const std::string& line : {"? Solar.MinorPlanet.File\t" + minor,
                                      std::string("? Solar.MinorPlanet.Vector.Visible\tFALSE"),
                                      std::string("Solar.MinorPlanet.Reload()"),
                                      std::string("Solar.MinorPlanet.Vector.Visible = FALSE")})
        log.push_back(line);
    log.push_back(Format("? ArtificialSatellite.Count\t%zu", run.satellitesBefore.size()));
    log.push_back("? ArtificialSatellite.Name.Visible\tTRUE");
    log.push_back("? ArtificialSatellite.Number.Visible\tFALSE");
    for (std::size_t k = 1; k <= run.satellitesBefore.size(); ++k) {
      log.push_back(
          Format("? ArtificialSatellite.No%zu.Number\t%s", k, run.satellitesBefore[k - 1].c_str()));
      for (const char* sw : {"Visible", "Name.Visible", "Number.Visible"})
        log.push_back(Format("? ArtificialSatellite.No%zu.%s\tTRUE", k, sw));
    }
    log.push_back("? ArtificialSatellite.File\t" + satellites);
    log.push_back("ArtificialSatellite.File = \"" + satellites + "\"");
    log.push_back(Format("? ArtificialSatellite.Count\t%zu", run.satellitesAfter.size()));
    for (std::size_t k = 1; k <= run.satellitesAfter.size(); ++k) {
      const std::string& number = run.satellitesAfter[k - 1];
      bool known = std::find(run.satellitesBefore.begin(), run.satellitesBefore.end(), number) !=
                   run.satellitesBefore.end();
      const char* v = known ? "TRUE" : "FALSE";  // satellites new to the engine end hidden
      log.push_back(Format("? ArtificialSatellite.No%zu.Number\t%s", k, number.c_str()));
      log.push_back(Format(
          "ArtificialSatellite.No%zu.Visible = %s;ArtificialSatellite.No%zu.Name.Visible = %s; "
          "ArtificialSatellite.No%zu.Number.Visible = %s",
          k, v, k, v, k, v));
    }
    log.push_back(
        "ArtificialSatellite.Name.Visible = TRUE; ArtificialSatellite.Number.Visible = FALSE");
    const std::string attr = e + "/satellite/satattr.dat";
    const std::string spot = e + "/solar/redspot.dat";
    const std::string bessel = e + "/solar/bessel.dat";
    const std::string imagedb = kestrelle + "/cvoqel12/imagedb/imagedb.dat";
    for (const std::string& line : {"? ArtificialSatellite.AttributeFile\t" + attr,
                                    "ArtificialSatellite.AttributeFile = \"" + attr + "\"",
                                    "? Solar.Planet.Jupiter.RedSpot.File\t" + spot,
                                    "Solar.Planet.Jupiter.RedSpot.File = \"" + spot + "\""})
      log.push_back(line);
    if (run.novae) log.push_back("GDFSystem.Reload()");
    for (const std::string& line :
         {"? Solar.Earth.BesselElement.File\t" + bessel,
          "Default Solar.Earth.BesselElement.File = \"" + bessel + "\"",
          "Solar.Earth.BesselElement.File = \"" + bessel + "\"", "? imagedb.file\t" + imagedb,
          "imagedb.file = \"" + imagedb + "\"", std::string("show sky")})
      log.push_back(line);
    return log;
  }
};

// The sample catalogue, served by nginx over HTTP and HTTPS or read from
// its folder: the same installation, dates and engine commands each way.
TEST_F(UpdateEndToEnd, SampleCatalogueFromEverySource) {
  test::TestServers servers;
  DEVIDU_REQUIRE_TEST_SERVERS(servers);
  // A folder of the docroot of its own, so parallel tests never share one.
  const std::string folder = "e2e-" + platform::FileName(home.Root());
  const std::string served = servers.Docroot + "/" + folder;
  fs::copy(kSamples + "/catalogue", served, fs::copy_options::recursive);
  struct Cleanup {
    std::string path;
    ~Cleanup() { test::RemoveTree(path); }
  } cleanup{served};
  test::ScopedEnv trust("SSL_CERT_FILE", servers.CaFile);

  const struct {
    const char* label;
    std::vector<std::string> source;
    std::string folder;  // where the data files come from
  } sources[] = {
      {"http", {"--url", servers.HttpUrl(folder + "/update.ini")}, served},
      {"https", {"--url", servers.HttpsUrl(folder + "/update.ini")}, served},
      {"file", {"--file", kSamples + "/catalogue/update.ini"}, kSamples + "/catalogue"},
  };
  for (const auto& s : sources) {
    SCOPED_TRACE(s.label);
    test::RemoveTree(home.DataHome());
    test::RemoveTree(CRegistry::RootFile(0));  // no installed dates
    InstallSampleData();
    const std::string oldComets = InstalledBytes("CorCvo/7.0/solar/cvocmt.eld");

    test::RunResult first = Update(s.source);
    EXPECT_EQ(first.ExitCode, 0) << first.Output;
    EXPECT_NE(first.Output.find(kComplete), std::string::npos) << first.Output;
    EXPECT_EQ(first.Output.find("devidu: ["), std::string::npos) << first.Output;

    for (const Installed& item : kSampleItems) {
      SCOPED_TRACE(item.data);
      if (item.target[0] != '\0') {
        EXPECT_EQ(InstalledBytes(item.target),
                  *platform::ReadFileBytes(s.folder + "/" + item.data));
      }
      EXPECT_EQ(StoredDate(item.section, item.name), item.date);
    }
    // The comets were merged into the element file: its two comets
    // replaced, three appended, every served record present.
    const std::string comets = InstalledBytes("CorCvo/7.0/solar/cvocmt.eld");
    EXPECT_NE(comets, oldComets);
    EXPECT_EQ(SplitLines(comets).size(), 5u);
    for (const std::string& record :
         SplitLines(*platform::ReadFileBytes(s.folder + "/comet/comet.txt")))
      EXPECT_NE(comets.find(record + "\n"), std::string::npos) << record;
    // The spacecraft list was rebuilt from the installed trajectories.
    EXPECT_TRUE(platform::FileExists(engineData + "/solar/spacecraft/spacecraft.txt"));

    ExpectedRun expected;
    expected.firstRun = &s == &sources[0];  // later runs find the element files registered
    expected.cometsBefore = 2;
    expected.cometNotices = {"solar.comet.no1.DataUpdate = TRUE",
                             "solar.comet.no2.DataUpdate = TRUE", "solar.comet.DataAdd = TRUE",
                             "solar.comet.DataAdd = TRUE", "solar.comet.DataAdd = TRUE"};
    expected.minorPlanets = true;
    expected.satellitesBefore = {"41001", "42002", "43003"};
    expected.satellitesAfter = {"41001", "42002", "43003", "44004"};
    expected.novae = true;
    EXPECT_EQ(LogLines(), ExpectedLog(expected));
    EXPECT_TRUE(TempDirEmpty()) << ::testing::PrintToString(test::ListTree(home.TempDir()));

    test::RunResult second = Update(s.source);
    EXPECT_EQ(second.ExitCode, 1);
    EXPECT_NE(second.Output.find(kNothingNew), std::string::npos) << second.Output;
    EXPECT_TRUE(TempDirEmpty());
  }
}

// A catalogue of our own in file mode: comets are only imported (merged by
// designation into the engine's element file), minor planets copied and
// reloaded, and a lower-case folder prefix is not copied.
TEST_F(UpdateEndToEnd, OrbitalElementsAndLowerCasePrefix) {
  const std::string kOldA = "C 0001P        2020 01 01.0000   0.587104  old A";
  const std::string kOldB = "C 0002P        2020 01 01.0000   0.339277  old B";
  const std::string kNewB = "C 0002P        2026 12 01.0000   0.339277  new B";
  const std::string kNewC = "C C/2026 X1     2026 12 02.0000   1.000000  new C";
  const std::string kNewD = "C C/2026 Y2     2026 12 03.0000   2.000000  new D";
  home.WriteFile("data/Kestrelle/CorCvo/7.0/solar/cvocmt.eld", kOldA + "\n" + kOldB + "\n");
  home.WriteFile("data/Kestrelle/CorCvo/7.0/solar/cvompl.eld", "M old minor planets\n");
  // A header line that a copy would carry over and an import ignores.
  const std::string cometFile =
      "# comets, December 2026\n" + kOldA + "\n" + kNewB + "\n" + kNewC + "\n" + kNewD + "\n";
  const std::string minorFile = "M 00001 new minor planets\nM 00002 more\n";
  home.WriteFile("cat/comets.txt", cometFile);
  home.WriteFile("cat/minor.eld", minorFile);
  home.WriteFile("cat/lower.dat", "lower\n");
  const std::string catalogue = home.WriteFile(
      "cat/update.ini",
      "[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\nSECTION1=COMET\nSECTION2=MINORPLANET\nSECTION3="
      "Lower\n"
      "[COMET]\nNAME=comets\nFILE=DERAVE7:solar\\cvocmt.eld\nDATA=comets.txt\nSIZE=220\nDATE=2026/"
      "12/01\n"
      "[MINORPLANET]\nNAME=minor planets\nFILE=DERAVE7:solar\\cvompl.eld\nDATA=minor.eld\nSIZE=40\n"
      "DATE=2026/12/02\n"
      "[Lower]\nNAME=lower\nFILE=derave7:solar\\lower.dat\nDATA=lower.dat\nSIZE=6\nDATE=2026/12/"
      "03\n");

  test::RunResult run = Update({"--file", catalogue});
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(run.Output.find("devidu: ["), std::string::npos) << run.Output;

  // Merged, not copied: A unchanged, B replaced in place, C and D appended.
  EXPECT_EQ(InstalledBytes("CorCvo/7.0/solar/cvocmt.eld"),
            kOldA + "\n" + kNewB + "\n" + kNewC + "\n" + kNewD + "\n");
  EXPECT_EQ(InstalledBytes("CorCvo/7.0/solar/cvompl.eld"), minorFile);
  EXPECT_FALSE(platform::PathExists(engineData + "/solar/lower.dat"));
  EXPECT_EQ(StoredDate("General", "CvocmtUpdate"), "20261201");
  EXPECT_EQ(StoredDate("General", "CvomplUpdate"), "20261202");
  EXPECT_EQ(StoredDate("Cvoelu", "derave7:solar\\lower.dat"), "");
  EXPECT_EQ(StoredDate("Cvoelu", "DERAVE7:solar\\cvocmt.eld"),
            "");  // comets only under their own name

  ExpectedRun expected;
  expected.cometsBefore = 2;
  expected.cometNotices = {"solar.comet.no2.DataUpdate = TRUE", "solar.comet.DataAdd = TRUE",
                           "solar.comet.DataAdd = TRUE"};
  expected.minorPlanets = true;
  EXPECT_EQ(LogLines(), ExpectedLog(expected));
  EXPECT_TRUE(TempDirEmpty());
}

// The update lock held by another process refuses the run; once that
// process dies (SIGKILL: no clean release) the next run gets the lock.
TEST_F(UpdateEndToEnd, AnotherProcessHoldingTheLockRefusesTheRun) {
  InstallSampleData();
  const std::string before = InstalledBytes("CorCvo/7.0/satellite/satellite.tle");
  const std::vector<std::string> source = {"--file", kSamples + "/catalogue/update.ini"};

  test::LockHolder holder("UPDATE_DERAVE7DATA");
  ASSERT_TRUE(holder.Holding());
  test::RunResult refused = Update(source);
  EXPECT_EQ(refused.ExitCode, 4);
  EXPECT_NE(refused.Output.find("devidu: [0] 他のアプリケーションがデータ更新を実行中です。\n"
                                "status: 更新できません\n"),
            std::string::npos)
      << refused.Output;
  EXPECT_EQ(InstalledBytes("CorCvo/7.0/satellite/satellite.tle"), before);
  EXPECT_FALSE(platform::PathExists(engineData + "/star/nova.dat"));
  for (const Installed& item : kSampleItems)
    EXPECT_EQ(StoredDate(item.section, item.name), "") << item.name;
  // Only the registration of the element files reached the engine.
  EXPECT_EQ(LogLines().size(), 2u);

  holder.KillHard();
  test::RunResult next = Update(source);
  EXPECT_EQ(next.ExitCode, 0) << next.Output;
  EXPECT_EQ(InstalledBytes("CorCvo/7.0/satellite/satellite.tle"),
            *platform::ReadFileBytes(kSamples + "/catalogue/satellite/satellite.tle"));
  // The run let the lock go.
  platform::NamedMutex after("UPDATE_DERAVE7DATA", kestrelle);
  EXPECT_TRUE(after.TryLock());
}

// The element importer cannot write the engine's comet file (a file-size
// limit in the child, as a full disk would): message 30157 with the
// importer's reason, the element file untouched, no comet date; the rest of
// the run goes on.
TEST_F(UpdateEndToEnd, CometFileThatCannotBeWritten) {
  std::string installed;
  for (int i = 0; installed.size() < 64 * 1024; ++i)
    installed +=
        Format("C %-12s 2020 01 01.0000   1.000000  old\n", Format("C/2020 %04d", i).c_str());
  const std::string comets =
      home.WriteFile("data/Kestrelle/CorCvo/7.0/solar/cvocmt.eld", installed);
  home.WriteFile("cat/comets.txt", "C C/2026 X1     2026 12 02.0000   1.000000  new\n");
  home.WriteFile("cat/nova.dat", "nova\n");
  const std::string catalogue = home.WriteFile(
      "cat/update.ini",
      "[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\nSECTION1=COMET\nSECTION2=Nova\n"
      "[COMET]\nNAME=comets\nFILE=DERAVE7:solar\\cvocmt.eld\nDATA=comets.txt\nSIZE=50\nDATE=2026/"
      "12/01\n"
      "[Nova]\nNAME=novae\nFILE=DERAVE7:star\\nova.dat\nDATA=nova.dat\nSIZE=5\nDATE=2026/12/03\n");

  test::ChildOptions limited;
  limited.FileSizeLimit =
      32 * 1024;  // below the element file, above everything else the run writes
  test::RunResult run = Update({"--file", catalogue}, limited);
  EXPECT_NE(run.Output.find("devidu: [30157] 軌道要素ファイルへの書き込みができません。\r\n" +
                            comets + ": "),
            std::string::npos)
      << run.Output;
  EXPECT_EQ(InstalledBytes("CorCvo/7.0/solar/cvocmt.eld"), installed);
  EXPECT_EQ(StoredDate("General", "CvocmtUpdate"), "");
  EXPECT_EQ(test::ListTree(engineData + "/solar"), std::vector<std::string>{"cvocmt.eld"});
  // No comet was announced to the engine; the other item was installed.
  for (const std::string& line : LogLines())
    EXPECT_EQ(line.find("solar.comet.DataAdd"), std::string::npos);
  EXPECT_EQ(InstalledBytes("CorCvo/7.0/star/nova.dat"), "nova\n");
  EXPECT_EQ(StoredDate("Cvoelu", "DERAVE7:star\\nova.dat"), "20261203");
  EXPECT_EQ(run.ExitCode, 3);  // the run went through, but one item failed
}

}  // namespace
}  // namespace devidu
