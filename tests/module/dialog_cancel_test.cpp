// Cancelling an update run on the headless back end, where the test can
// close the window at a chosen point of the run: while a download is under
// way the close asks whether to cancel, and the answer decides; during the
// install pass the close asks nothing and the pass finishes.
#include <gtest/gtest.h>

#include <filesystem>

#include "devidu/dialog/CQelEluDlg.h"
#include "devidu/host/CCommonNetwork.h"
#include "devidu/host/CRegistry.h"
#include "devidu/host/StandInEngine.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Interruption.h"
#include "devidu/res/ModuleResources.h"
#include "devidu/res/StringIds.h"
#include "devidu/ui/Backend.h"
#include "devidu/ui/Dialog.h"
#include "devidu/ui/HeadlessBackend.h"
#include "devidu/ui/HeadlessWindow.h"
#include "devidu/ui/Resources.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SandboxHome.h"

namespace devidu {
namespace {

using namespace std::chrono_literals;

struct Case {
  const char* name;
  ui::RunStep closeAt;  // the window is closed once the run reaches this step
  ui::Answer answer;    // to the cancel question, if asked
  bool asked;
  bool cancelled;
};

TEST(DialogCancelTest, CloseDuringTheRun) {
  const Case cases[] = {
      {"download, yes", ui::RunStep::Download, ui::Answer::Yes, true, true},
      {"download, no", ui::RunStep::Download, ui::Answer::No, true, false},
      {"install pass", ui::RunStep::Install, ui::Answer::Yes, false, false},
  };
  res::InstallResources();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::SandboxHome home;
    ui::HeadlessBackend backend;
    ui::SetBackend(&backend);
    const std::string first(64 * 1024, 'a'), second(64 * 1024, 'b');
    const std::string catalogue =
        "[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\nSECTION1=One\nSECTION2=Two\n"
        "[One]\nNAME=One\nFILE=DERAVE7:star\\one.dat\nDATA=one.dat\nSIZE=65536\nDATE=2026/12/04\n"
        "[Two]\nNAME=Two\nFILE=DERAVE7:star\\two.dat\nDATA=two.dat\nSIZE=65536\nDATE=2026/12/04\n";
    // Slow enough that a download takes several blocks (one per pump).
    test::ConnectionScript one, two;
    one.Send(test::Http200(first), 4096, 10ms);
    two.Send(test::Http200(second), 4096, 10ms);
    test::LoopbackServer server({test::Reply(test::Http200(catalogue)), one, two});
    CRegistry::Write("Cvoelu", "UpdateViaNet", 1, 0);
    CCommonNetwork::OverrideURL(2, server.Url("/data/update.ini"));

    StandInEngine engine;
    CQelEluDlg dialog(&engine, nullptr, nullptr);
    ASSERT_TRUE(dialog.Create());
    auto& window = static_cast<ui::HeadlessWindow&>(*dialog.Window());
    dialog.DispatchCommand(CQelEluDlg::kScanButton);
    ASSERT_EQ(dialog.ScanState, 2);

    int closes = 0;
    backend.SetRunProgressHandler([&](const ui::RunProgress& progress) {
      // The first download is under way (bytes have arrived), or the
      // install pass has begun.
      const bool there =
          progress.Step == c.closeAt && (c.closeAt != ui::RunStep::Download || progress.Done > 0);
      if (!there || closes > 0) return;
      ++closes;
      EXPECT_FALSE(dialog.IsItemEnabled(ui::kIdCancel));
      window.Close();
      // The install pass gives the window no time of its own; were the
      // close taken for a cancel, it would be asked about at the next turn.
      if (c.closeAt == ui::RunStep::Install) dialog.DispatchWindowsMessage();
      EXPECT_FALSE(window.IsEnded());
    });
    backend.SetMessageBoxHandler([&](const ui::MessageBoxRequest&) { return c.answer; });
    dialog.DispatchCommand(CQelEluDlg::kScanButton);

    EXPECT_EQ(closes, 1);
    std::vector<int> asked;
    for (const auto& box : backend.MessageBoxes()) asked.push_back(box.request.stringId);
    EXPECT_EQ(asked, c.asked ? std::vector<int>{res::kMsgCancelUpdate} : std::vector<int>{});
    EXPECT_EQ(dialog.LastResult().Outcome,
              c.cancelled ? UpdateOutcome::Interrupted : UpdateOutcome::Completed);
    EXPECT_FALSE(platform::InterruptionRequested());
    EXPECT_TRUE(dialog.IsItemEnabled(ui::kIdCancel));
    const std::string folder = home.DataHome() + "/Kestrelle/CorCvo/7.0/star/";
    if (c.cancelled) {
      EXPECT_EQ(dialog.ItemText(CQelEluDlg::kStatusLine), ui::LoadString(res::kStatusCancelled));
      // Nothing installed, the second file never asked for.
      EXPECT_FALSE(platform::PathExists(folder + "one.dat"));
      EXPECT_FALSE(platform::PathExists(folder + "two.dat"));
      EXPECT_EQ(server.ConnectionCount(), 2);
    } else {
      EXPECT_EQ(dialog.ItemText(CQelEluDlg::kStatusLine), ui::LoadString(res::kStatusComplete));
      EXPECT_EQ(platform::ReadFileBytes(folder + "one.dat"), first);
      EXPECT_EQ(platform::ReadFileBytes(folder + "two.dat"), second);
    }
    for (const auto& entry : std::filesystem::directory_iterator(home.TempDir()))
      EXPECT_FALSE(entry.path().filename().string().starts_with("ELU")) << entry.path();

    dialog.DestroyWindow();
    CCommonNetwork::OverrideURL(2, "");
    ui::SetBackend(nullptr);
    platform::ResetInterruption();
  }
}

}  // namespace
}  // namespace devidu
