// The data update dialog on the headless back end: the scan, the
// Scan/Update button through its states, the source choice and the network
// settings dialog.
#include "devidu/ui/Dialog.h"

#include <gtest/gtest.h>

#include "devidu/catalogue/Freshness.h"
#include "devidu/dialog/CQelEluDlg.h"
#include "devidu/host/CCommonNetwork.h"
#include "devidu/host/CRegistry.h"
#include "devidu/host/DataFolders.h"
#include "devidu/host/StandInEngine.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/NamedMutex.h"
#include "devidu/platform/UserFolders.h"
#include "devidu/res/ModuleResources.h"
#include "devidu/ui/Backend.h"
#include "devidu/ui/HeadlessBackend.h"
#include "devidu/ui/HeadlessWindow.h"
#include "devidu/ui/Resources.h"
#include "tests/support/CatalogueText.h"
#include "tests/support/Encodings.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SandboxHome.h"

namespace devidu {
namespace {

using ui::HeadlessWindow;

constexpr int kSourceControls[] = {31006, 30002, 30003, 31001, 30004, 31002, 30005};

class ProbeDlg : public CQelEluDlg {
 public:
  explicit ProbeDlg(CCorCvo* engine) : CQelEluDlg(engine, nullptr, nullptr) {}
  HeadlessWindow& W() { return static_cast<HeadlessWindow&>(*Window()); }
  using CQelEluDlg::CheckList;
  using CQelEluDlg::OnEluScanUpdate;
};

const char kEntries[] =
    "SECTION1=Nova\nSECTION2=Bessel\nSECTION3=Future\nSECTION4=LongName\n"
    "[Nova]\nNAME=新星データ\nFILE=DERAVE7:star\\nova.dat\nDATA=nova.dat\nSIZE=1536\n"
    "DATE=2026/12/04\nOBJECT=Star.Nova\n"
    "[Bessel]\nNAME=Bessel\nFILE=DERAVE7:solar\\bessel.dat\nDATA=bessel.dat\nSIZE=10\nDATE=2026/10/"
    "15\n"
    "[Future]\nNAME=Future\nFILE=DERAVE7:solar\\future.dat\nDATA=future.dat\nSIZE=2048\n"
    "DATE=2026/12/05\nVERSION=13.0\n"
    "[LongName]\nNAME=A name that is far longer than the column\nFILE=CVOQEL12:x.dat\nDATA=x.dat\n"
    "SIZE=0\nDATE=2026/12/06\n";

// `entries` holds the SECTIONn lines of GLOBAL and then the sections.
std::string Catalogue(const std::string& entries, const std::string& comment = "一行目\\n二行目") {
  return test::CatalogueText().LineEnd("\n").Comment(comment).Text() + entries;
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    res::InstallResources();
    ui::SetBackend(&backend);
    for (const char* f : {"nova.dat", "bessel.dat", "future.dat", "x.dat"})
      home.WriteFile(std::string("cat/") + f, std::string("data of ") + f);
    ASSERT_TRUE(WriteInstalledDate("Bessel", "DERAVE7:solar\\bessel.dat",
                                   "20261015"));  // already installed
  }
  void TearDown() override {
    if (dialog) dialog->DestroyWindow();
    ui::SetBackend(nullptr);
  }
  // File mode with `catalogue` as the stored update file.
  void UseFile(const std::string& text) {
    CRegistry::Write("Cvoelu", "UpdateViaNet", 0, 0);
    CRegistry::Write("Cvoelu", "UpdateFile", home.WriteFile("cat/update.ini", text));
  }
  ProbeDlg& Open(bool scanAtOnce) {
    dialog = std::make_unique<ProbeDlg>(&engine);
    if (scanAtOnce) dialog->StartUpdate(1);
    EXPECT_TRUE(dialog->Create());
    return *dialog;
  }
  std::vector<int> BoxIds() const {
    std::vector<int> ids;
    for (const auto& box : backend.MessageBoxes()) ids.push_back(box.request.stringId);
    return ids;
  }
  std::string Status() { return dialog->W().Text(CQelEluDlg::kStatusLine); }

  test::SandboxHome home;
  ui::HeadlessBackend backend;
  StandInEngine engine;
  std::unique_ptr<ProbeDlg> dialog;
};

TEST_F(DialogTest, ScanListsRowsTicksNewerAndRefusesTooNewVersions) {
  UseFile(Catalogue(kEntries));
  ProbeDlg& d = Open(false);
  ASSERT_TRUE(d.W().Click(CQelEluDlg::kScanButton));
  const auto& rows = d.W().Find(CQelEluDlg::kCheckList)->rows;
  ASSERT_EQ(rows.size(), 4u);
  // 238 / 8 = 29 columns for the name, then the size in KB and the date.
  const struct {
    const char* text;
    int check;
    bool enabled;
  } expected[] = {
      {"新星データ                            1KB  (2026/12/04)", 1, true},
      {"Bessel                           1KB  (2026/10/15)", 0, false},  // 10 bytes show as 1KB
      {"Future                           2KB  (2026/12/05)", 0, false},  // VERSION above ours
      {"A name that is far longer tha    0KB  (2026/12/06)", 1, true},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].text, expected[i].text);
    EXPECT_EQ(rows[i].check, expected[i].check);
    EXPECT_EQ(rows[i].enabled, expected[i].enabled);
  }
  EXPECT_EQ(Status(), ui::LoadString(30169));
  EXPECT_EQ(d.ScanState, 2);
  EXPECT_TRUE(d.W().IsEnabled(CQelEluDlg::kScanButton));
  EXPECT_TRUE(d.W().IsEnabled(CQelEluDlg::kListLabel));
  EXPECT_EQ(d.W().FocusId(), CQelEluDlg::kScanButton);
  for (int id : kSourceControls) EXPECT_FALSE(d.W().IsEnabled(id)) << id;
  EXPECT_EQ(d.W().Text(30008), "一行目\n二行目");
  EXPECT_TRUE(backend.MessageBoxes().empty());
  EXPECT_TRUE(platform::FileExists(home.Root() + "/cat/update.ini"));  // a chosen file is kept
}

TEST_F(DialogTest, Cp932CatalogueShowsItsNamesAndComment) {
  UseFile(test::EncodeAs(Catalogue(kEntries, "2026年12月の更新です。\\n彗星・新星"), "CP932"));
  ProbeDlg& d = Open(true);
  const auto& rows = d.W().Find(CQelEluDlg::kCheckList)->rows;
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].text, "新星データ                            1KB  (2026/12/04)");
  EXPECT_EQ(d.W().Text(30008), "2026年12月の更新です。\n彗星・新星");
  EXPECT_EQ(Status(), ui::LoadString(30169));
}

TEST_F(DialogTest, OutcomesOfAScan) {
  const struct {
    const char* label;
    std::string catalogue;  // empty: no file chosen; "missing": a path that does not exist
    std::string status;
    int scanState;
    bool scanEnabled;
    std::vector<int> boxes;
  } cases[] = {
      {"nothing newer",
       Catalogue("SECTION1=Bessel\n[Bessel]\nFILE=DERAVE7:solar\\bessel.dat\nDATE=2026/10/15\n"),
       ui::LoadString(30168),
       1,
       false,
       {}},
      {"only newer one refused",
       Catalogue("SECTION1=Future\n[Future]\nFILE=X:y\nDATE=2026/12/05\nVERSION=13.0\n"),
       ui::LoadString(30169),
       2,
       true,
       {}},
      {"no entries", Catalogue("SECTION1=\n"), ui::LoadString(30168), 1, false, {}},
      {"no file chosen", "", ui::LoadString(30159), 1, true, {30164}},
      {"file missing", "missing", ui::LoadString(30159), 1, true, {30165}},
      {"not a catalogue",
       "[GLOBAL]\nKEY=cvoqel120-data-update-1.0\n",
       ui::LoadString(30159),
       1,
       true,
       {30166}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CRegistry::Write("Cvoelu", "UpdateViaNet", 0, 0);
    std::string path = c.catalogue.empty()        ? ""
                       : c.catalogue == "missing" ? home.Root() + "/nowhere.ini"
                                                  : home.WriteFile("cat/update.ini", c.catalogue);
    CRegistry::Write("Cvoelu", "UpdateFile", path);
    backend.ClearRecords();
    ProbeDlg& d = Open(true);  // scans while it opens
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(d.ScanState, c.scanState);
    EXPECT_EQ(d.W().IsEnabled(CQelEluDlg::kScanButton), c.scanEnabled);
    EXPECT_EQ(BoxIds(), c.boxes);
    // After a failed scan the source can still change.
    EXPECT_EQ(d.W().IsEnabled(30003), !c.boxes.empty());
    d.DestroyWindow();
  }
}

TEST_F(DialogTest, ScanThenUpdateLeavesTheDialogSpent) {
  UseFile(Catalogue(kEntries));
  ProbeDlg& d = Open(true);
  ASSERT_EQ(d.ScanState, 2);
  ASSERT_TRUE(d.W().Click(CQelEluDlg::kScanButton));
  EXPECT_EQ(Status(), ui::LoadString(30180));
  EXPECT_EQ(d.W().FocusId(), ui::kIdCancel);
  EXPECT_FALSE(d.W().IsEnabled(CQelEluDlg::kScanButton));
  EXPECT_FALSE(d.W().IsEnabled(CQelEluDlg::kListLabel));
  EXPECT_TRUE(d.W().IsEnabled(ui::kIdCancel));
  EXPECT_TRUE(d.W().IsEnabled(ui::kIdHelp));
  for (const auto& row : d.W().Find(CQelEluDlg::kCheckList)->rows) EXPECT_FALSE(row.enabled);
  EXPECT_EQ(*platform::ReadFileBytes(CQelEluDlg::MakeTargetFileName("DERAVE7:star\\nova.dat")),
            "data of nova.dat");
  EXPECT_EQ(engine.Calls("GDFSystem.Reload"), 1);
  EXPECT_EQ(engine.Calls("show sky"), 1);
  EXPECT_FALSE(d.W().Click(CQelEluDlg::kScanButton));  // no second run from a spent dialog
}

TEST_F(DialogTest, DecliningTheOverwriteQuestionKeepsTheDialogReady) {
  std::string edited(417, ' ');
  edited[414] = '*';
  home.WriteFile("data/Kestrelle/CorCvo/7.0/solar/cvompl.eld", edited);
  home.WriteFile("cat/cvompl.eld", std::string(417, 'M'));
  UseFile(
      Catalogue("SECTION1=MINORPLANET\n[MINORPLANET]\nFILE=DERAVE7:solar\\cvompl.eld\n"
                "DATA=cvompl.eld\nSIZE=417\nDATE=2026/12/02\n"));
  ProbeDlg& d = Open(true);
  backend.QueueAnswer(ui::Answer::Cancel);
  ASSERT_TRUE(d.W().Click(CQelEluDlg::kScanButton));
  EXPECT_EQ(BoxIds(), std::vector<int>{30188});
  EXPECT_EQ(d.ScanState, 2);
  EXPECT_TRUE(d.W().IsEnabled(CQelEluDlg::kScanButton));
  EXPECT_EQ(Status(), ui::LoadString(30169));
  EXPECT_EQ(*platform::ReadFileBytes(CQelEluDlg::MakeTargetFileName("DERAVE7:solar\\cvompl.eld")),
            edited);
}

TEST_F(DialogTest, NothingTickedIsRefusedAndSpent) {
  UseFile(Catalogue(kEntries));
  ProbeDlg& d = Open(true);
  ASSERT_TRUE(d.W().TickRow(CQelEluDlg::kCheckList, 0));  // untick the two ticked rows
  ASSERT_TRUE(d.W().TickRow(CQelEluDlg::kCheckList, 3));
  ASSERT_TRUE(d.W().Click(CQelEluDlg::kScanButton));
  EXPECT_EQ(BoxIds(), std::vector<int>{30170});
  EXPECT_FALSE(d.W().IsEnabled(CQelEluDlg::kScanButton));
  EXPECT_EQ(Status(), ui::LoadString(30169));
  EXPECT_FALSE(platform::PathExists(CQelEluDlg::MakeTargetFileName("DERAVE7:star\\nova.dat")));
}

TEST_F(DialogTest, AnotherRunHoldingTheLockRefusesTheRun) {
  UseFile(Catalogue(kEntries));
  ProbeDlg& d = Open(true);
  platform::NamedMutex other(CQelEluDlg::kUpdateMutexName, VendorDataFolder());
  ASSERT_TRUE(other.TryLock());
  ASSERT_TRUE(d.W().Click(CQelEluDlg::kScanButton));
  ASSERT_EQ(backend.MessageBoxes().size(), 1u);
  EXPECT_EQ(backend.MessageBoxes()[0].request.text,
            "他のアプリケーションがデータ更新を実行中です。");
  EXPECT_EQ(backend.MessageBoxes()[0].request.icon, ui::Icon::Information);
  EXPECT_EQ(Status(), ui::LoadString(30182));
  EXPECT_EQ(d.W().FocusId(), ui::kIdCancel);
  EXPECT_FALSE(d.W().IsEnabled(CQelEluDlg::kScanButton));
  EXPECT_FALSE(platform::PathExists(CQelEluDlg::MakeTargetFileName("DERAVE7:star\\nova.dat")));
  other.Unlock();
  platform::NamedMutex after(CQelEluDlg::kUpdateMutexName, VendorDataFolder());
  EXPECT_TRUE(after.TryLock());  // the dialog let go of nothing it did not hold
}

TEST_F(DialogTest, RadiosStoreTheSourceAndToggleItsControls) {
  CRegistry::Write("Cvoelu", "UpdateFile", "/some/update.ini");
  ProbeDlg& d = Open(false);
  EXPECT_TRUE(d.W().IsChecked(30002));  // the Internet by default
  EXPECT_EQ(d.W().Text(30004), ui::LoadString(30161));
  EXPECT_EQ(d.W().Text(30005), "/some/update.ini");
  const struct {
    int radio;
    int stored;
  } clicks[] = {{30003, 0}, {30002, 1}, {30003, 0}};
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.radio);
    CRegistry::Write("Cvoelu", "UpdateViaNet", 7, 0);  // each click writes again
    ASSERT_TRUE(d.W().Click(c.radio));
    EXPECT_EQ(CRegistry::ReadInt("Cvoelu", "UpdateViaNet", -1), c.stored);
    const bool net = c.stored == 1;
    EXPECT_EQ(d.W().IsEnabled(31001), net);
    EXPECT_EQ(d.W().IsEnabled(30004), net);
    EXPECT_EQ(d.W().IsEnabled(31002), !net);
    EXPECT_EQ(d.W().IsEnabled(30005), !net);
  }
}

TEST_F(DialogTest, BrowseStoresTheChosenFile) {
  CRegistry::Write("Cvoelu", "UpdateViaNet", 0, 0);
  CRegistry::Write("Files", "EluDir", "/start/here");
  ProbeDlg& d = Open(false);
  backend.QueueFileAnswer(std::nullopt);  // cancelled: nothing changes
  ASSERT_TRUE(d.W().Click(31002));
  EXPECT_EQ(CRegistry::ReadText("Cvoelu", "UpdateFile", "<none>"), "<none>");
  backend.QueueFileAnswer("/chosen/update.ini");
  ASSERT_TRUE(d.W().Click(31002));
  EXPECT_EQ(CRegistry::ReadText("Cvoelu", "UpdateFile"), "/chosen/update.ini");
  EXPECT_EQ(d.W().Text(30005), "/chosen/update.ini");
  ASSERT_EQ(backend.FileRequests().size(), 2u);
  EXPECT_EQ(backend.FileRequests()[0].startFolder, "/start/here");
}

TEST_F(DialogTest, SettingsDialogWritesOnOkOnly) {
  ProbeDlg& d = Open(false);
  // Cancel: the user ticks the proxy and types, then cancels.
  backend.SetModalDriver([](HeadlessWindow& w) {
    EXPECT_FALSE(w.IsEnabled(31002));  // proxy off: address and port disabled
    EXPECT_EQ(w.Text(31002), "localhost");
    EXPECT_EQ(w.Text(31004), "3128");
    EXPECT_TRUE(w.IsChecked(30037));  // weekly
    w.Click(31000);
    EXPECT_TRUE(w.IsEnabled(31001) && w.IsEnabled(31002) && w.IsEnabled(31003) &&
                w.IsEnabled(31004));
    w.SetText(31002, "proxy.example");
    w.Click(2);
  });
  ASSERT_TRUE(d.W().Click(31001));
  EXPECT_EQ(CRegistry::ReadText("Cvoelu", "UseProxy", "<none>"), "<none>");
  EXPECT_EQ(d.UseProxy, 0);

  backend.SetModalDriver([](HeadlessWindow& w) {
    w.Click(31000);
    w.SetText(31002, "proxy.example");
    w.SetText(31004, "8080x");
    w.Click(30036);  // daily
    w.Click(1);
  });
  ASSERT_TRUE(d.W().Click(31001));
  EXPECT_EQ(CRegistry::ReadText("Cvoelu", "UseProxy"), "1");
  EXPECT_EQ(CRegistry::ReadText("Cvoelu", "ProxyAddress"), "proxy.example");
  EXPECT_EQ(CRegistry::ReadText("Cvoelu", "ProxyPort"), "8080");
  EXPECT_EQ(UnderRoot0([] { return CRegistry::ReadInt("General", "UseLastUpdate", -1); }), 1);
  EXPECT_EQ(d.ProxyPort, 8080);
  EXPECT_EQ(d.W().Text(30004), ui::LoadString(30160));  // the connection label follows

  backend.SetModalDriver([](HeadlessWindow& w) {
    w.SetText(31004, "");
    w.Click(1);
  });
  ASSERT_TRUE(d.W().Click(31001));
  EXPECT_EQ(CRegistry::ReadText("Cvoelu", "ProxyPort"), "0");  // an empty port is taken as 0
}

TEST_F(DialogTest, NetworkScanDeletesTheDownloadedCatalogue) {
  const struct {
    const char* label;
    std::string body;
    std::vector<int> boxes;
  } cases[] = {
      {"a catalogue", Catalogue(kEntries), {}},
      {"not a catalogue", "[GLOBAL]\nKEY=nope\n", {30166}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    test::LoopbackServer server({test::Reply("HTTP/1.0 200 OK\r\n\r\n" + c.body)});
    CCommonNetwork::OverrideURL(2, server.Url("/data/update.ini"));
    CRegistry::Write("Cvoelu", "UpdateViaNet", 1, 0);
    backend.ClearRecords();
    ProbeDlg& d = Open(true);
    EXPECT_EQ(BoxIds(), c.boxes);
    EXPECT_EQ(d.UpdateObjects.size(), c.boxes.empty() ? 4u : 0u);
    EXPECT_TRUE(test::ListTree(platform::TempFolder()).empty());
    d.DestroyWindow();
    CCommonNetwork::OverrideURL(2, "");
  }
}

}  // namespace
}  // namespace devidu

namespace devidu {
namespace {

TEST_F(DialogTest, LooksFollowTheThemeFlag) {
  const struct {
    int theme;
    const char* bitmap;
    bool dark;
  } cases[] = {{1, "SCANSU", false}, {0, "SCANU", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.theme);
    CCvoDialog::SetDefaultTheme(c.theme);
    ProbeDlg& d = Open(false);
    CCvoDialog::SetDefaultTheme(1);
    EXPECT_EQ(d.W().Find(CQelEluDlg::kScanButton)->bitmaps[0], c.bitmap);
    EXPECT_EQ(d.W().IsDarkLook(), c.dark);
    EXPECT_EQ(d.W().Find(CQelEluDlg::kCheckList)->visualStyles, !c.dark);
    EXPECT_EQ(d.W().Find(30008)->visualStyles, !c.dark);
    d.DestroyWindow();
  }
}

}  // namespace
}  // namespace devidu
