// The data update dialog's status line, information pane, check-list
// helpers and folder check, on the headless back end.
#include "devidu/dialog/CQelEluDlg.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "devidu/platform/Files.h"
#include "tests/support/SandboxHome.h"
#include "devidu/ui/Backend.h"
#include "devidu/ui/HeadlessBackend.h"
#include "devidu/ui/Resources.h"

namespace devidu {
namespace {

// Opens the protected members to the tests.
class TestableEluDlg : public CQelEluDlg {
 public:
  TestableEluDlg() : CQelEluDlg(nullptr) {}
  using CQelEluDlg::CheckFilePath;
  using CQelEluDlg::CheckList;
  using CQelEluDlg::EnableAllListItems;
  using CQelEluDlg::InfoPane;
  using CQelEluDlg::StatusHotRect;
  ui::HeadlessWindow& Headless() { return static_cast<ui::HeadlessWindow&>(*Window()); }
};

class EluDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::SetBackend(&backend);
    ASSERT_TRUE(dialog.Create());
  }
  void TearDown() override {
    dialog.DestroyWindow();
    ui::SetBackend(nullptr);
  }
  test::SandboxHome home;
  ui::HeadlessBackend backend;
  TestableEluDlg dialog;
};

TEST(ParseMessageTest, ResolvesEscapes) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"no escapes", "no escapes"},
      {"", ""},
      {"one\\ntwo", "one\ntwo"},
      {"cr\\rhere", "cr\rhere"},
      {"\\\\n", "\\n"},          // escaped backslash, then a plain n
      {"a\\\\\\nb", "a\\\nb"},   // escaped backslash, then a line feed
      {"\\x\\\"", "x\""},        // any other character stands for itself
      {"ends in \\", "ends in \\"},
      {"\\", "\\"},
      {"日本\\n語", "日本\n語"},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.in);
    CQelEluDlg::ParseMessage(c.in);
    EXPECT_EQ(c.in, c.out);
  }
}

TEST_F(EluDlgTest, OpensWithScanPromptIdleTextAndUnderlinedStatus) {
  auto& w = dialog.Headless();
  EXPECT_EQ(w.Text(30011), "更新をスキャンする");
  EXPECT_TRUE(w.Font(30011).underline);
  EXPECT_EQ(dialog.ScanState, 1);
  EXPECT_FALSE(w.IsEnabled(30012));
  EXPECT_FALSE(w.IsEnabled(31004));
  EXPECT_EQ(w.Text(30008), ui::LoadString(30143) + ui::LoadString(30144) + ui::LoadString(30145));
  EXPECT_EQ(w.Font(30009).face, "ＭＳ ゴシック");
  EXPECT_EQ(w.Font(30009).pitchAndFamily, 0x30);
  EXPECT_EQ(w.Find(30006)->bitmaps[0], "SCANSU");  // light look by default
  EXPECT_EQ(dialog.PlacementKey(), "Dialog\\ElmUpdate");
}

TEST_F(EluDlgTest, StatusLineShowsTheStringOfEachCall) {
  struct Case {
    int id;
    const char* text;
  } cases[] = {{30171, "更新をスキャンしています"}, {30173, "ファイルのダウンロード中"},
               {30180, "更新が完了しました"},       {30182, "更新できません"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    dialog.DisplayMessage(30011, c.id);
    EXPECT_EQ(dialog.Headless().Text(30011), c.text);
    dialog.Feedback().SetStatus(30159);
    EXPECT_EQ(dialog.Headless().Text(30011), "更新をスキャンする");
  }
}

TEST_F(EluDlgTest, FeedbackDrivesProgressMessageBoxesAndPump) {
  auto& feedback = dialog.Feedback();
  feedback.EnableProgress(true);
  feedback.SetProgressRange(0, 250);
  feedback.SetProgress(125);
  int low = -1, high = -1;
  dialog.Headless().ProgressRange(31004, &low, &high);
  EXPECT_TRUE(dialog.Headless().IsEnabled(31004));
  EXPECT_EQ(high, 250);
  EXPECT_EQ(dialog.Headless().ProgressPos(31004), 125);

  backend.QueueAnswer(ui::Answer::Cancel);
  EXPECT_EQ(feedback.ShowMessage(30188, ui::Icon::Information, ui::Buttons::OkCancel),
            ui::Answer::Cancel);
  ASSERT_EQ(backend.MessageBoxes().size(), 1u);
  EXPECT_EQ(backend.MessageBoxes()[0].request.stringId, 30188);

  int pumped = 0;
  backend.SetPumpHook([&] { ++pumped; });
  feedback.Pump();
  dialog.DispatchWindowsMessage();
  EXPECT_EQ(pumped, 2);
}

TEST_F(EluDlgTest, LinkClickOpensTheLinkTextAndRestoresTheSelection) {
  auto& w = dialog.Headless();
  const auto links = w.Links(30008);
  ASSERT_EQ(links.size(), 1u);
  w.RichSetSelection(30008, ui::CharRange{2, 5});
  ASSERT_TRUE(w.ClickLink(30008, links[0].min + 3));
  EXPECT_EQ(backend.OpenedUrls(), std::vector<std::string>{"https://www.celvaro.example/"});
  EXPECT_EQ(w.RichSelection(30008), (ui::CharRange{2, 5}));
  EXPECT_FALSE(w.ClickLink(30008, 0));  // plain text is no link
  EXPECT_EQ(backend.OpenedUrls().size(), 1u);
}

TEST_F(EluDlgTest, LinksOtherThanWebAndMailStayInert) {
  dialog.InfoPane.SetText("local file:///etc/hosts and mailto:info@celvaro.example");
  auto& w = dialog.Headless();
  const auto links = w.Links(30008);
  ASSERT_EQ(links.size(), 2u);
  w.ClickLink(30008, links[0].min);
  w.ClickLink(30008, links[1].min);
  EXPECT_EQ(backend.OpenedUrls(), std::vector<std::string>{"mailto:info@celvaro.example"});
}

TEST_F(EluDlgTest, EnableAllListItemsOnEmptyAndFullLists) {
  dialog.EnableAllListItems(0);  // nothing to do, nothing breaks
  EXPECT_EQ(dialog.CheckList.GetCount(), 0);
  for (int i = 0; i < 3; ++i) dialog.CheckList.AddString("row");
  dialog.EnableAllListItems(0);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(dialog.CheckList.IsEnabled(i));
  dialog.EnableAllListItems(1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(dialog.CheckList.IsEnabled(i));
}

TEST_F(EluDlgTest, CheckFilePathCases) {
  const std::string root = home.Path("target");
  // Two missing folders are created, outer first.
  EXPECT_EQ(dialog.CheckFilePath(root + "/outer/inner/file.dat"), 1);
  EXPECT_TRUE(platform::DirectoryExists(root + "/outer/inner"));
  // An existing folder.
  EXPECT_EQ(dialog.CheckFilePath(root + "/outer/other.dat"), 1);
  // A bare file name has no folder part.
  EXPECT_EQ(dialog.CheckFilePath("file.dat"), 0);
  // A plain file where the folder is counts as existing.
  const std::string plain = home.WriteFile("plain", "x");
  EXPECT_EQ(dialog.CheckFilePath(plain + "/file.dat"), 1);
  // A plain file where a parent folder should be cannot be passed.
  EXPECT_EQ(dialog.CheckFilePath(plain + "/sub/file.dat"), 0);
}

TEST_F(EluDlgTest, StatusHotAreaIsTheTextWidthOnly) {
  auto& w = dialog.Headless();
  const ui::Rect status = w.ControlRect(30011);
  const int textWidth = w.TextWidth(30011, w.Text(30011));
  w.MouseDown(ui::Point{status.left + 2, status.top + 2});
  EXPECT_TRUE(w.HasCapture());
  EXPECT_EQ(dialog.StatusHotRect,
            (ui::Rect{status.left, status.top, status.left + textWidth, status.bottom}));
  w.MouseUp(ui::Point{status.left + 2, status.top + 2});
  EXPECT_FALSE(w.HasCapture());
  // Beyond the end of the text: no capture.
  w.MouseDown(ui::Point{status.left + textWidth + 4, status.top + 2});
  EXPECT_FALSE(w.HasCapture());
  // A click routed by position over the plain static reaches the dialog.
  EXPECT_TRUE(w.ClickAt(ui::Point{status.left + 1, status.top + 1}));
  EXPECT_EQ(dialog.StatusHotRect.left, status.left);
}

}  // namespace
}  // namespace devidu
