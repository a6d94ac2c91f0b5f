/*
 * Tests UpdateRun, which installs the checked entries of a data catalogue and then drives the
 * engine to reload them. FakeHost stands in for the dialog: it reports which rows are checked,
 * logs control changes and the download total, creates target folders on request, and fails every
 * download. RunFixture writes a catalogue with its data files, an installed data tree, and the
 * registered comet and minor-planet files, then walks the catalogue into entries with every row
 * checked. Tests run either from the catalogue's folder or through the download path, and they
 * check installed bytes, stored dates, the engine's exact commands and the feedback.
 */
#include "devidu/apply/UpdateRun.h"

#include <gtest/gtest.h>

#include "devidu/catalogue/Catalogue.h"
#include "devidu/catalogue/Freshness.h"
#include "devidu/catalogue/TargetFileName.h"
#include "devidu/host/CRegistry.h"
#include "devidu/host/DataFolders.h"
#include "devidu/host/StandInEngine.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Text.h"
#include "tests/support/RecordingFeedback.h"
#include "tests/support/SandboxHome.h"

namespace devidu {
namespace {

using platform::Format;

// A three-line satellite set: a name line and two element lines carrying the given catalogue
// number; the element values are the same for every satellite.
std::string Tle(const std::string& name, const std::string& number) {
  return name + "\n1 " + number + "U 98067A   24075.50000000  .00016717  00000-0  10270-3 0  9005\n"
         "2 " + number + "  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391 43000\n";
}

class FakeHost : public UpdateRunHost {
 public:
  std::vector<bool> Checked;
  std::vector<std::string> Calls;
  test::RecordingFeedback Recorder;
  // Rows past the end of Checked count as unchecked, so an empty vector unchecks every row.
  bool IsRowChecked(std::size_t row) const override { return row < Checked.size() && Checked[row]; }
  void EnableAllListItems(int flag) override { Calls.push_back(Format("rows %d", flag)); }
  // Succeeds when the target's parent folder exists or can be created.
  int CheckFilePath(const std::string& path) override {
    std::string folder = platform::ParentFolder(path);
    return platform::PathExists(folder) || platform::EnsureFolder(folder);
  }
  void EnableRunCommands(bool enable) override { Calls.push_back(enable ? "commands on" : "commands off"); }
  // Logs the total in decimal, which shows whether sizes were summed in 64 bits, and returns 0 so
  // every download fails.
  int DownloadAllFiles(std::uint64_t total, ui::UserFeedback&) override {
    Calls.push_back(Format("download %llu", static_cast<unsigned long long>(total)));
    return 0;
  }
  ui::UserFeedback& Feedback() override { return Recorder; }
};

// A catalogue in a folder with its data files beside it, an engine with the
// installed data, and the dialog's state for a file-mode run.
struct RunFixture {
  test::SandboxHome home;
  // Declared after home, so the data folder is looked up once the sandbox exists.
  std::string engineData = EngineDataFolder();
  std::string catalogue;
  std::vector<CUpdateObject> entries;
  std::string tempFolder;
  FakeHost host;
  std::unique_ptr<StandInEngine> engine;

  explicit RunFixture(const std::string& sections) {
    home.WriteFile("cat/comet.txt", "C 0001P        new elements\nC C/2026 X1     fresh\n");
    // 416 letters and a newline give the 417 bytes the catalogue's SIZE names; the installed copy
    // uses lower-case letters, so an install is visible.
    home.WriteFile("cat/cvompl.eld", std::string(416, 'M') + "\n");
    // The source order NEW SAT, BETA, ALPHA differs from the installed ALPHA, BETA, so switches
    // must follow satellites by number, not by position.
    home.WriteFile("cat/satellite.tle", Tle("NEW SAT", "55555") + Tle("BETA", "00005") + Tle("ALPHA", "25544"));
    home.WriteFile("cat/nova.dat", "nova data\n");
    home.WriteFile("cat/lower.dat", "lower\n");
    catalogue = home.WriteFile("cat/update.ini", "[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\n" + sections);
    // What the planetarium had installed.
    home.WriteFile("data/Kestrelle/CorCvo/7.0/solar/cvocmt.eld", "C 0001P        old elements\n");
    home.WriteFile("data/Kestrelle/CorCvo/7.0/solar/cvompl.eld", std::string(416, 'm') + "\n");
    home.WriteFile("data/Kestrelle/CorCvo/7.0/solar/spacecraft/probe.trj", "trajectory\n");
    home.WriteFile("data/Kestrelle/CorCvo/7.0/satellite/satellite.tle", Tle("ALPHA", "25544") + Tle("BETA", "00005"));
    engine = std::make_unique<StandInEngine>();
    // Registers the installed comet and minor-planet files so the in-use checks pass without a
    // question.
    CRegistry::Write("Files", "CometElmFile", engineData + "/solar/cvocmt.eld");
    CRegistry::Write("Files", "MinorPlanetElmFile", engineData + "/solar/cvompl.eld");
    auto ini = platform::IniFile::Load(catalogue);
    // Builds one entry per catalogue section, in order; the progress callback is not needed.
    WalkCatalogue(*ini, 0, entries, [](std::size_t) {});
    host.Checked.assign(entries.size(), true);
  }
  UpdateRun Run() {
    // The fourth value 0, with the catalogue's path, runs from local files; tests that pass 1 and
    // no path go through the host's download instead.
    return UpdateRun(host, {engine.get(), nullptr, &entries, 0, catalogue, &tempFolder});
  }
  std::vector<std::string> Commands() const {
    std::vector<std::string> out;
    for (const auto& e : engine->Log()) out.push_back(e.Command);
    return out;
  }
};

// Five sections whose sizes add up to 60 + 417 + 400 + 10 + 6 = 893, the total a download run
// reports. Lower's target uses a lower-case prefix and is neither installed nor dated.
const char kFullCatalogue[] =
    "SECTION1=COMET\nSECTION2=MINORPLANET\nSECTION3=Sat\nSECTION4=Nova\nSECTION5=Lower\n"
    "[COMET]\nFILE=DERAVE7:solar\\cvocmt.eld\nDATA=comet.txt\nSIZE=60\nDATE=2026/12/01\n"
    "[MINORPLANET]\nFILE=DERAVE7:solar\\cvompl.eld\nDATA=cvompl.eld\nSIZE=417\nDATE=2026/12/02\n"
    "[Sat]\nFILE=DERAVE7:satellite\\satellite.tle\nDATA=satellite.tle\nSIZE=400\nDATE=2026/12/03\n"
    "[Nova]\nFILE=DERAVE7:star\\nova.dat\nDATA=nova.dat\nSIZE=10\nDATE=2026/12/04\nOBJECT=Star.Nova\n"
    "[Lower]\nFILE=derave7:solar\\lower.dat\nDATA=lower.dat\nSIZE=6\nDATE=2026/12/05\n";

TEST(UpdateRunTest, FileModeInstallsAndDrivesTheEngineExactly) {
  RunFixture f(kFullCatalogue);
  StandInEngine& e = *f.engine;
  // Switches before the run: ALPHA hidden but named; BETA shown as "True",
  // which is not "TRUE" and so comes back as FALSE.
  e.Doit("ArtificialSatellite.No1.Visible = FALSE;ArtificialSatellite.No1.Name.Visible = TRUE; "
         "ArtificialSatellite.No1.Number.Visible = FALSE");
  e.Doit("ArtificialSatellite.No2.Visible = True;ArtificialSatellite.No2.Name.Visible = FALSE; "
         "ArtificialSatellite.No2.Number.Visible = TRUE");
  // SetProperty changes the value without logging a command.
  e.SetProperty("ArtificialSatellite.Number.Visible", "TRUE");
  const std::size_t before = e.Log().size();

  UpdateRun run = f.Run();
  // The overwrite question comes before the update; here none is asked and the call returns 1.
  ASSERT_EQ(run.ConfirmFileOverwrite(), 1);
  ASSERT_EQ(run.DoUpdate(), 1);

  // Installed files are the catalogue's, byte for byte; the lower-case
  // prefix and the comet file are not copied.
  const std::string d = f.engineData;
  EXPECT_EQ(*platform::ReadFileBytes(d + "/solar/cvompl.eld"), std::string(416, 'M') + "\n");
  EXPECT_EQ(*platform::ReadFileBytes(d + "/satellite/satellite.tle"),
            *platform::ReadFileBytes(f.home.Root() + "/cat/satellite.tle"));
  EXPECT_EQ(*platform::ReadFileBytes(d + "/star/nova.dat"), "nova data\n");
  // The target with the lower-case prefix is skipped.
  EXPECT_FALSE(platform::PathExists(d + "/solar/lower.dat"));
  EXPECT_EQ(*platform::ReadFileBytes(d + "/solar/cvocmt.eld"),
            "C 0001P        new elements\nC C/2026 X1     fresh\n");  // imported, not copied

  // Dates are stored with the slashes removed; comet and minor-planet dates are found by section
  // alone, others by section and target.
  EXPECT_EQ(ReadInstalledDate("COMET", ""), "20261201");
  EXPECT_EQ(ReadInstalledDate("MINORPLANET", ""), "20261202");
  EXPECT_EQ(ReadInstalledDate("Sat", "DERAVE7:satellite\\satellite.tle"), "20261203");
  EXPECT_EQ(ReadInstalledDate("Nova", "DERAVE7:star\\nova.dat"), "20261204");
  EXPECT_EQ(ReadInstalledDate("Lower", "derave7:solar\\lower.dat"), "");
  EXPECT_EQ(CRegistry::DefaultSubKey(), 1);

  // The commands the run must send, in order. First come the comet import notices, then the
  // minor-planet reload that keeps its vector switch. Next the satellite switches are read before
  // the reload and restored after it. The remaining data files are then set again, ending with
  // "show sky".
  const std::string comets = d + "/solar/cvocmt.eld";
  const std::string sat = d + "/satellite/satellite.tle";
  std::vector<std::string> expected = {
      "? solar.comet.file", "? solar.comet.count", "? solar.comet.file",
      "solar.comet.no1.DataUpdate = TRUE", "solar.comet.DataAdd = TRUE",
      "? Solar.MinorPlanet.File", "? Solar.MinorPlanet.Vector.Visible", "Solar.MinorPlanet.Reload()",
      "Solar.MinorPlanet.Vector.Visible = FALSE",
      "? ArtificialSatellite.Count", "? ArtificialSatellite.Name.Visible",
      "? ArtificialSatellite.Number.Visible"};
  // Before the reload, each of the two installed satellites is asked its number and three
  // switches.
  for (int k = 1; k <= 2; ++k)
    for (const char* q : {"Number", "Visible", "Name.Visible", "Number.Visible"})
      expected.push_back(Format("? ArtificialSatellite.No%d.%s", k, q));
  expected.push_back("? ArtificialSatellite.File");
  expected.push_back("ArtificialSatellite.File = \"" + sat + "\"");
  expected.push_back("? ArtificialSatellite.Count");
  // After the reload: NEW SAT (unknown), BETA (was No2), ALPHA (was No1).
  const char* restored[] = {"FALSE", "FALSE", "FALSE", "FALSE", "FALSE", "TRUE", "FALSE", "TRUE", "FALSE"};
  for (int k = 1; k <= 3; ++k) {
    expected.push_back(Format("? ArtificialSatellite.No%d.Number", k));
    expected.push_back(Format("ArtificialSatellite.No%d.Visible = %s;ArtificialSatellite.No%d.Name.Visible = %s; "
                              "ArtificialSatellite.No%d.Number.Visible = %s",
                              k, restored[3 * (k - 1)], k, restored[3 * (k - 1) + 1], k, restored[3 * (k - 1) + 2]));
  }
  expected.push_back("ArtificialSatellite.Name.Visible = TRUE; ArtificialSatellite.Number.Visible = TRUE");
  // These paths are read from the engine after the run, so the test checks that each is set back
  // to its own value without fixing what that value is.
  const std::string attr = e.Property("ArtificialSatellite.AttributeFile");
  const std::string spot = e.Property("Solar.Planet.Jupiter.RedSpot.File");
  const std::string bessel = e.Property("Solar.Earth.BesselElement.File");
  const std::string imagedb = e.Property("imagedb.file");
  for (const std::string& line : std::vector<std::string>{
           "? ArtificialSatellite.AttributeFile", "ArtificialSatellite.AttributeFile = \"" + attr + "\"",
           "? Solar.Planet.Jupiter.RedSpot.File", "Solar.Planet.Jupiter.RedSpot.File = \"" + spot + "\"",
           "GDFSystem.Reload()", "? Solar.Earth.BesselElement.File",
           "Default Solar.Earth.BesselElement.File = \"" + bessel + "\"",
           "Solar.Earth.BesselElement.File = \"" + bessel + "\"", "? imagedb.file",
           "imagedb.file = \"" + imagedb + "\"", "show sky"})
    expected.push_back(line);
  std::vector<std::string> commands = f.Commands();
  // Drops the commands sent before the run.
  commands.erase(commands.begin(), commands.begin() + static_cast<long>(before));
  EXPECT_EQ(commands, expected);

  EXPECT_TRUE(f.host.Recorder.Messages.empty());
  EXPECT_EQ(f.host.Recorder.Statuses, (std::vector<int>{30178, 30179}));
  // After success the run commands stay off; they come back in the failed-download test.
  EXPECT_EQ(f.host.Calls, (std::vector<std::string>{"commands off", "rows 0"}));
  // The run rebuilt the spacecraft list from the trajectory on disk.
  const std::string probe = "probe.trj\r\n";
  // Builds the expected UTF-16LE list by hand: each ASCII character followed by a zero byte, after
  // the FF FE mark.
  std::string utf16 = "\xFF\xFE";
  for (char c : probe) utf16 += std::string{c, '\0'};
  EXPECT_EQ(platform::ReadFileBytes(MakeTargetFileName("DERAVE7:solar\\spacecraft") + "/spacecraft.txt"),
            utf16);
}

// A data file missing from the catalogue folder is reported while other entries still install, and
// the run returns 1.
TEST(UpdateRunTest, AMissingDataFileIsReportedAndOfferedAgain) {
  RunFixture f("SECTION1=Nova\nSECTION2=Gone\n"
               "[Nova]\nFILE=DERAVE7:star\\nova.dat\nDATA=nova.dat\nSIZE=10\nDATE=2026/12/04\n"
               "[Gone]\nFILE=DERAVE7:star\\gone.dat\nDATA=sub\\gone.dat\nSIZE=10\nDATE=2026/12/04\n");
  ASSERT_EQ(f.Run().DoUpdate(), 1);
  EXPECT_EQ(f.host.Recorder.MessageIds(), std::vector<int>{30176});
  // The installed entry is current; the failed one is not, so the next check offers it again.
  EXPECT_EQ(IsThisLatestFile(f.entries[0]), 0);
  EXPECT_EQ(IsThisLatestFile(f.entries[1]), 1);  // the next scan offers it again
  EXPECT_FALSE(platform::PathExists(f.engineData + "/star/gone.dat"));
}

// With no checked row, or a zero total, the run refuses before touching the host's controls or any
// file.
TEST(UpdateRunTest, NothingToInstallIsRefused) {
  const struct {
    const char* label;
    std::vector<bool> checked;
    const char* size;
  } cases[] = {
      {"nothing checked", {false}, "10"},
      {"sizes add up to 0", {true}, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    RunFixture f(std::string("SECTION1=Nova\n[Nova]\nFILE=DERAVE7:star\\nova.dat\nDATA=nova.dat\nSIZE=") +
                 c.size + "\nDATE=2026/12/04\n");
    f.host.Checked = c.checked;
    EXPECT_EQ(f.Run().DoUpdate(), 0);
    EXPECT_EQ(f.host.Recorder.MessageIds(), std::vector<int>{30170});
    EXPECT_TRUE(f.host.Calls.empty());
    EXPECT_FALSE(platform::PathExists(f.engineData + "/star/nova.dat"));
  }
}

TEST(UpdateRunTest, SizesPastFourGibibytesAddUpInSixtyFourBits) {
  // 2147483647 + 2147483647 + 2 is 2^32: a 32-bit sum wraps to 0, which
  // reads as "nothing selected".
  RunFixture f("SECTION1=Big\nSECTION2=Bigger\nSECTION3=Small\n"
               "[Big]\nFILE=DERAVE7:a.dat\nDATA=a.dat\nSIZE=2147483647\nDATE=2026/12/04\n"
               "[Bigger]\nFILE=DERAVE7:b.dat\nDATA=b.dat\nSIZE=2147483647\nDATE=2026/12/04\n"
               "[Small]\nFILE=DERAVE7:c.dat\nDATA=c.dat\nSIZE=2\nDATE=2026/12/04\n");
  ASSERT_EQ(f.entries.size(), 3u);
  // Download mode with no catalogue path; the fake host fails the download.
  UpdateRun run(f.host, {f.engine.get(), nullptr, &f.entries, 1, "", &f.tempFolder});
  EXPECT_EQ(run.DoUpdate(), 0);  // the fake download fails
  // The failure comes from the host and adds no message; only the controls are given back.
  EXPECT_EQ(f.host.Recorder.MessageIds(), std::vector<int>{});
  EXPECT_EQ(f.host.Calls, (std::vector<std::string>{"commands off", "rows 0", "download 4294967296",
                                                    "commands on"}));
}

TEST(UpdateRunTest, FailedDownloadGivesTheControlsBack) {
  RunFixture f(kFullCatalogue);
  const std::size_t before = f.engine->Log().size();
  UpdateRun run(f.host, {f.engine.get(), nullptr, &f.entries, 1, "", &f.tempFolder});
  EXPECT_EQ(run.DoUpdate(), 0);
  // 893 is the sum of all five sizes, Lower's included.
  EXPECT_EQ(f.host.Calls, (std::vector<std::string>{"commands off", "rows 0", "download 893", "commands on"}));
  EXPECT_EQ(f.host.Recorder.Statuses, (std::vector<int>{30173, 30169}));
  // A failed download leaves the engine untouched.
  EXPECT_EQ(f.engine->Log().size(), before);
}

// Two entries both supply the minor-planet file, named in different letter case, to different
// installed targets; the last checked one decides whether the overwrite question is asked.
TEST(UpdateRunTest, LastCheckedMinorPlanetFileDecidesTheQuestion) {
  RunFixture f("SECTION1=EntA\nSECTION2=EntB\n"
               "[EntA]\nFILE=DERAVE7:solar\\edited.eld\nDATA=CVOMPL.ELD\nSIZE=1\nDATE=2026/12/04\n"
               "[EntB]\nFILE=DERAVE7:solar\\clean.eld\nDATA=cvompl.eld\nSIZE=1\nDATE=2026/12/04\n");
  std::string edited(417, ' ');
  // Differs from the clean file only by a '*' at offset 414 of 417, which makes this installed
  // file count as edited.
  edited[414] = '*';
  f.home.WriteFile("data/Kestrelle/CorCvo/7.0/solar/edited.eld", edited);
  f.home.WriteFile("data/Kestrelle/CorCvo/7.0/solar/clean.eld", std::string(417, ' '));
  const struct {
    std::vector<bool> checked;
    std::vector<ui::Answer> answers;
    int expected;
    std::vector<int> messages;
  } cases[] = {
      {{true, true}, {}, 1, {}},                              // the clean one is last
      {{true, false}, {ui::Answer::Ok}, 1, {30188}},
      {{true, false}, {ui::Answer::Cancel}, 0, {30188}},
      {{false, false}, {}, 1, {}},
  };
  for (const auto& c : cases) {
    f.host.Checked = c.checked;
    // A fresh recorder for each case, so messages and answers do not carry over.
    f.host.Recorder = test::RecordingFeedback();
    f.host.Recorder.Answers.assign(c.answers.begin(), c.answers.end());
    // With only EntA checked the edited file is last, so the question is asked and the answer
    // decides; with both checked the clean one is last and nothing is asked.
    EXPECT_EQ(f.Run().ConfirmFileOverwrite(), c.expected);
    EXPECT_EQ(f.host.Recorder.MessageIds(), c.messages);
  }
}

}  // namespace
}  // namespace devidu
