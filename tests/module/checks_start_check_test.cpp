// The start-up data check against the loopback nginx: what counts as new
// data, the silent and the reported failures, and that the downloaded
// catalogue never stays behind in the temporary folder.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "devidu/catalogue/Freshness.h"
#include "devidu/catalogue/SettingNames.h"
#include "devidu/checks/CQelStartCheck.h"
#include "devidu/dialog/CQelEluDlg.h"
#include "devidu/host/CCommonNetwork.h"
#include "devidu/host/CRegistry.h"
#include "devidu/host/StandInEngine.h"
#include "tests/support/CatalogueText.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SandboxHome.h"
#include "tests/support/TestServers.h"
#include "devidu/ui/Backend.h"
#include "devidu/ui/HeadlessBackend.h"

namespace devidu {
namespace {

// Every entry in these tests installs as kNovaFile, and kInstalled is the date stored for it
// before each test, so catalogue dates are judged against 2024/03/01.
constexpr const char* kNovaFile = "DERAVE7:stars\\nova.dat";
constexpr const char* kInstalled = "20240301";

// A loopback port nobody listens on: bound once by us, then released.
int ClosedLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, so bind takes any free loopback port and getsockname reports which one.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// GLOBAL with `key` and `sections` as SECTION1.., then `body`.
std::string Catalogue(const std::vector<std::string>& sections, const std::string& body,
                      const std::string& key = "CVOQEL120-DATA-UPDATE-1.0") {
  // The body goes after the last section; with no sections it follows the header text directly.
  test::CatalogueText text;
  text.Key(key).Comment("テスト用のカタログ");
  for (std::size_t i = 0; i < sections.size(); ++i)
    text.AddSection(sections[i], i + 1 == sections.size() ? body : "");
  return sections.empty() ? text.Text() + body : text.Text();
}

// One data-file entry installed as kNovaFile.
std::string NovaEntry(const std::string& section, const std::string& date,
                      const std::string& extra = "") {
  // Lines end in CRLF; `extra` lines land after DATE inside the same section.
  return "[" + section + "]\r\nNAME=新星データ\r\nFILE=" + kNovaFile +
         "\r\nDATA=stars\\nova.dat\r\nSIZE=2048\r\nDATE=" + date + "\r\n" + extra;
}

class StartCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DEVIDU_REQUIRE_TEST_SERVERS(servers);
    ui::SetBackend(&backend);
    // Every test starts with NOVA's date for kNovaFile stored as kInstalled.
    ASSERT_TRUE(WriteInstalledDate("NOVA", kNovaFile, kInstalled));
  }
  void TearDown() override {
    ui::SetBackend(nullptr);
    // Clears the override of URL 2 so no later test reaches this test's server.
    CCommonNetwork::OverrideURL(2, "");
  }

  // Serves `catalogue` under a name of this test and points the host's
  // catalogue URL at it.
  void Serve(const std::string& name, const std::string& catalogue) {
    // The test name in the file name keeps files served by different tests apart on the shared
    // docroot.
    const std::string file = std::string("checks-") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                             name + ".ini";
    test::PutDocrootFile(servers, file, catalogue);
    CCommonNetwork::OverrideURL(2, servers.HttpUrl(file));
  }

  // String ids of the message boxes shown so far, in the order they appeared.
  std::vector<int> BoxIds() const {
    std::vector<int> ids;
    for (const auto& box : backend.MessageBoxes()) ids.push_back(box.request.stringId);
    return ids;
  }

  test::SandboxHome home;
  test::TestServers servers;
  ui::HeadlessBackend backend;
};

// In these rows 0 comes when some entry's date is past the stored 20240301, even one whose VERSION
// 13.0 is not installable, and 1 when none is, including a walk that finds no entries because
// SECTION1 is empty.
TEST_F(StartCheckTest, AnswersWhetherAnythingIsNewer) {
  struct Case {
    const char* name;
    std::string catalogue;
    int useLastUpdate;
    int expected;
    std::size_t entries;
  } cases[] = {
      {"newer-but-not-installable",
       Catalogue({"NOVA"}, NovaEntry("NOVA", "2024/03/02", "VERSION=13.0\r\n")), 0, 0, 1},
      {"same-and-older",
       Catalogue({"NOVA", "Nova"},
                 NovaEntry("NOVA", "2024/03/01") + NovaEntry("Nova", "2024/02/29")),
       0, 1, 2},
      {"empty-section1", Catalogue({"", "NOVA"}, NovaEntry("NOVA", "2025/01/01")), 0, 1, 0},
      {"last-update-on",
       Catalogue({"NOVA"}, NovaEntry("NOVA", "2024/01/01", "LAST_UPDATE=2024/03/05\r\n")), 1, 0, 1},
      {"last-update-off",
       Catalogue({"NOVA"}, NovaEntry("NOVA", "2024/01/01", "LAST_UPDATE=2024/03/05\r\n")), 0, 1, 1},
      {"last-update-on-empty",
       Catalogue({"NOVA"}, NovaEntry("NOVA", "2024/01/01", "LAST_UPDATE=\r\n")), 1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The UseLastUpdate setting is written under root 0 for each row before the check reads it.
    UnderRoot0([&] {
      return CRegistry::Write(names::kGeneral, names::kUseLastUpdate, c.useLastUpdate, 0);
    });
    Serve(c.name, c.catalogue);
    CQelStartCheck check;
    EXPECT_EQ(check.UpdateCheck(), c.expected);
    EXPECT_EQ(check.Entries.size(), c.entries);
    EXPECT_EQ(check.UseLastUpdate, c.useLastUpdate);
    EXPECT_EQ(CRegistry::DefaultSubKey(), 1);
    EXPECT_TRUE(backend.MessageBoxes().empty());
    // Whatever the check downloads must be gone from the temporary folder when it returns.
    EXPECT_EQ(test::ListTree(home.TempDir()), std::vector<std::string>{});
  }
}

// Every failure gives -1; only some show a box, and the connection refusal and the wrong KEY stay
// silent.
TEST_F(StartCheckTest, FailuresGiveMinusOneAndLeaveNoFile) {
  Serve("wrong-key",
        Catalogue({"NOVA"}, NovaEntry("NOVA", "2025/01/01"), "cvoqel120-data-update-1.0"));
  // The served URL is read back after Serve so the loop can set it again for its own row.
  const std::string wrongKeyUrl = CCommonNetwork::GetURL(2);
  // A whole catalogue but for the length its answer announces.
  const std::string whole = Catalogue({"NOVA"}, NovaEntry("NOVA", "2099/01/01"));
  // The body is a valid catalogue with a far-future date, so only the length check can make this
  // row fail.
  test::LoopbackServer cutShort({test::Reply(
      "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(whole.size() + 100) + "\r\n\r\n" +
      whole)});
  struct Case {
    const char* name;
    std::string url;
    std::vector<int> boxes;
  } cases[] = {
      {"connection refused: silent",
       "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/update.ini",
       {}},
      {"404", servers.HttpUrl("checks-no-such-catalogue.ini"), {30177}},
      {"not a catalogue: silent", wrongKeyUrl, {}},
      {"not an accepted URL", "ftp://127.0.0.1/update.ini", {30134}},
      {"body shorter than its Content-Length", cutShort.Url("/update.ini"), {30135}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Records are cleared so each row sees only its own message boxes.
    backend.ClearRecords();
    CCommonNetwork::OverrideURL(2, c.url);
    CQelStartCheck check;
    EXPECT_EQ(check.UpdateCheck(), -1);
    EXPECT_EQ(BoxIds(), c.boxes);
    EXPECT_EQ(test::ListTree(home.TempDir()), std::vector<std::string>{});
  }
}

// StartUpdate must open CQelEluDlg with both engines and run the scan before the user can act: by
// the time the dialog is shown the server has had one connection and the check list holds one row.
TEST(StartUpdateTest, OpensTheDataUpdateDialogScanningAtOnce) {
  test::SandboxHome home;
  ui::HeadlessBackend backend;
  ui::SetBackend(&backend);
  test::LoopbackServer server({test::Reply("HTTP/1.0 200 OK\r\n\r\n" +
                                           Catalogue({"NOVA"}, NovaEntry("NOVA", "2024/03/02")))});
  CCommonNetwork::OverrideURL(2, server.Url("/data/update.ini"));
  StandInEngine first;
  StandInEngine second;
  bool opened = false;
  backend.SetModalDriver([&](ui::HeadlessWindow& w) {
    opened = true;
    auto* dialog = dynamic_cast<CQelEluDlg*>(&w.Owner());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Engine, &first);
    EXPECT_EQ(dialog->SecondEngine, &second);
    // The scan has run before the user could press anything.
    EXPECT_EQ(server.ConnectionCount(), 1);
    EXPECT_EQ(w.ListCount(CQelEluDlg::kCheckList), 1);
  });
  CQelStartCheck check;
  check.StartUpdate(&first, &second);
  EXPECT_TRUE(opened);
  ui::SetBackend(nullptr);
  CCommonNetwork::OverrideURL(2, "");
}

}  // namespace
}  // namespace devidu
