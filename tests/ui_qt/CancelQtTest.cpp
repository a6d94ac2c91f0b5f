// Cancelling an update run in the data update window (Qt back end,
// offscreen). The data file comes from a scripted loopback server that
// sends it slowly, so Escape and the window's close arrive in the middle of
// the download, as a user's would. They ask whether to cancel; no lets the
// run go on to its end, yes stops it as an interruption does: nothing
// installed, no download left behind, the status line says so and the
// window can be closed again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <filesystem>
#include <functional>

#include "devidu/dialog/CQelEluDlg.h"
#include "devidu/host/CCommonNetwork.h"
#include "devidu/host/CRegistry.h"
#include "devidu/host/StandInEngine.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Interruption.h"
#include "devidu/res/StringIds.h"
#include "devidu/ui/Dialog.h"
#include "devidu/ui/Resources.h"
#include "devidu/ui/qt/QtDialogWindow.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SandboxHome.h"

namespace devidu {
namespace {

using namespace std::chrono_literals;

// Answers every message box that comes up: the next answer of the queue
// (No when it is empty), and records its text.
class BoxResponder {
 public:
  BoxResponder() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || box == answered_) return;
      answered_ = box;
      texts.push_back(box->text().toStdString());
      QMessageBox::StandardButton button = QMessageBox::No;
      if (!answers.empty()) {
        button = answers.front();
        answers.pop_front();
      }
      if (QAbstractButton* b = box->button(button)) {
        b->click();
      } else {
        box->reject();
      }
    });
    timer_.start(10);
  }
  std::deque<QMessageBox::StandardButton> answers;
  std::vector<std::string> texts;

 private:
  QTimer timer_;
  QMessageBox* answered_ = nullptr;
};

// A sandbox, a server with one slow data file (about a second on the wire)
// and the window, scanned, with its Update button next.
class CancelQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string catalogue =
        "[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\nSECTION1=Nova\n"
        "[Nova]\nNAME=新星データ\nFILE=DERAVE7:star\\nova.dat\nDATA=nova.dat\nSIZE=" +
        std::to_string(data_.size()) + "\nDATE=2026/12/04\n";
    test::ConnectionScript slow;
    slow.Send(test::Http200(data_), 4096, 15ms);
    server_ = std::make_unique<test::LoopbackServer>(
        std::vector<test::ConnectionScript>{test::Reply(test::Http200(catalogue)), slow});
    CRegistry::Write("Cvoelu", "UpdateViaNet", 1, 0);
    CCommonNetwork::OverrideURL(2, server_->Url("/data/update.ini"));
    dialog_ = std::make_unique<CQelEluDlg>(&engine_, nullptr, nullptr);
    ASSERT_TRUE(dialog_->Create());
    window_ = dynamic_cast<ui::qt::QtDialogWindow&>(*dialog_->Window()).Widget();
    QApplication::processEvents();
    dialog_->DispatchCommand(CQelEluDlg::kScanButton);
    ASSERT_EQ(dialog_->ScanState, 2);
  }
  void TearDown() override {
    dialog_->DestroyWindow();
    CCommonNetwork::OverrideURL(2, "");
    platform::ResetInterruption();
  }

  // Presses Update and, once the download is under way, does each of
  // `intrusions` in turn, one per tick of a timer.
  void RunWhile(std::vector<std::function<void()>> intrusions) {
    QTimer intruder;
    std::size_t next = 0;
    QObject::connect(&intruder, &QTimer::timeout, [&] {
      if (next >= intrusions.size()) return;
      if (dialog_->ItemText(CQelEluDlg::kStatusLine) != ui::LoadString(res::kStatusDownloading))
        return;
      EXPECT_FALSE(dialog_->IsItemEnabled(ui::kIdCancel));
      intrusions[next++]();
      EXPECT_TRUE(window_->isVisible());
    });
    intruder.start(40);
    dialog_->DispatchCommand(CQelEluDlg::kScanButton);
    intruder.stop();
    EXPECT_EQ(next, intrusions.size()) << "the download ended before every intrusion";
  }
  void PressEscape() {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window_, &escape);
  }
  // As the window manager's close: refused while the run goes on.
  void CloseWindow() { EXPECT_FALSE(window_->close()); }

  std::string Target() const { return home_.DataHome() + "/Kestrelle/CorCvo/7.0/star/nova.dat"; }
  // What the run left of its downloads ("ELU*", files or folders) in the
  // temporary folder.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(home_.TempDir()))
      if (entry.path().filename().string().starts_with("ELU")) left.push_back(entry.path());
    return left;
  }

  test::SandboxHome home_;
  const std::string data_ = std::string(256 * 1024, 'n');
  std::unique_ptr<test::LoopbackServer> server_;
  StandInEngine engine_;
  std::unique_ptr<CQelEluDlg> dialog_;
  QWidget* window_ = nullptr;
};

TEST_F(CancelQtTest, NoToTheQuestionLetsTheRunFinish) {
  BoxResponder boxes;
  boxes.answers = {QMessageBox::No, QMessageBox::No};
  RunWhile({[this] { PressEscape(); }, [this] { CloseWindow(); }});

  const std::string question = ui::LoadString(res::kMsgCancelUpdate);
  EXPECT_EQ(question, "更新を中止しますか?");
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{question, question}));
  EXPECT_EQ(dialog_->LastResult().Outcome, UpdateOutcome::Completed);
  EXPECT_EQ(dialog_->ItemText(CQelEluDlg::kStatusLine), ui::LoadString(res::kStatusComplete));
  EXPECT_EQ(platform::ReadFileBytes(Target()), data_);
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_FALSE(dialog_->Window()->IsEnded());
}

TEST_F(CancelQtTest, YesStopsTheRunAndLeavesTheWindowUsable) {
  BoxResponder boxes;
  boxes.answers = {QMessageBox::Yes};
  // The close asks; a later Escape does not ask again: the run is stopping.
  RunWhile({[this] { CloseWindow(); }});

  EXPECT_EQ(boxes.texts, std::vector<std::string>{ui::LoadString(res::kMsgCancelUpdate)});
  EXPECT_EQ(dialog_->LastResult().Outcome, UpdateOutcome::Interrupted);
  ASSERT_EQ(dialog_->LastResult().Entries.size(), 1u);
  EXPECT_EQ(dialog_->LastResult().Entries[0].Outcome, EntryOutcome::NotInstalled);
  EXPECT_EQ(dialog_->ItemText(CQelEluDlg::kStatusLine), "更新を中止しました");
  EXPECT_FALSE(platform::FileExists(Target()));
  EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
  // Only the catalogue and the one data file were asked for.
  EXPECT_EQ(server_->ConnectionCount(), 2);
  // The window is the user's again: no interruption left over, Close and
  // Help back, and Escape closes it.
  EXPECT_FALSE(platform::InterruptionRequested());
  EXPECT_TRUE(dialog_->IsItemEnabled(ui::kIdCancel));
  EXPECT_TRUE(dialog_->IsItemEnabled(ui::kIdHelp));
  EXPECT_TRUE(window_->isVisible());
  PressEscape();
  EXPECT_TRUE(dialog_->Window()->IsEnded());
}

}  // namespace
}  // namespace devidu
