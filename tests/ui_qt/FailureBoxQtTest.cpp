// Message boxes of the data update window (Qt back end, offscreen) as a
// user sees them: a failure's box holds in its details part the causes
// that -v prints and, last, where the log is; a question holds none. The
// failures are real ones, from a scripted loopback server. In the dark
// look the boxes are dark too.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "devidu/dialog/CQelEluDlg.h"
#include "devidu/host/CCommonNetwork.h"
#include "devidu/host/CCvoDialog.h"
#include "devidu/host/CRegistry.h"
#include "devidu/host/StandInEngine.h"
#include "devidu/res/StringIds.h"
#include "devidu/ui/MessageBoxFeedback.h"
#include "devidu/ui/Resources.h"
#include "devidu/ui/qt/DarkPalette.h"
#include "devidu/ui/qt/QtDialogWindow.h"
#include "tests/support/CatalogueText.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SandboxHome.h"

namespace devidu {
namespace {

using namespace std::chrono_literals;

// One entry, Nova, of `dataSize` bytes.
std::string Catalogue(std::size_t dataSize) {
  return test::CatalogueText()
      .LineEnd("\n")
      .Add({"Nova", "新星データ", "DERAVE7:star\\nova.dat", "nova.dat", dataSize, "2026/12/04"})
      .Text();
}

// A message box as it came up.
struct SeenBox {
  std::string text;
  std::string details;
  bool dark = false;
};

// Records every message box that comes up and answers it: OK, or No to a
// question.
class BoxRecorder {
 public:
  BoxRecorder() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || box == answered_) return;
      answered_ = box;
      seen.push_back({box->text().toStdString(), box->detailedText().toStdString(),
                      ui::qt::IsDark(box->palette())});
      QAbstractButton* button = box->button(QMessageBox::No);
      if (!button) button = box->button(QMessageBox::Ok);
      button->click();
    });
    timer_.start(10);
  }
  std::vector<SeenBox> seen;

 private:
  QTimer timer_;
  QMessageBox* answered_ = nullptr;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size() && !text.empty()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The window in a look (1 light, 0 dark) on a fresh sandbox whose
// catalogue URL is a scripted server's.
class FailureBoxQtTest : public ::testing::Test {
 protected:
  void Open(std::vector<test::ConnectionScript> scripts, int theme) {
    if (dialog_) dialog_->DestroyWindow();
    dialog_.reset();
    home_.reset();
    home_ = std::make_unique<test::SandboxHome>();
    log_ = home_->StateHome() + "/Kestrelle/devidu.log";
    server_ = std::make_unique<test::LoopbackServer>(std::move(scripts));
    CRegistry::Write("Cvoelu", "UpdateViaNet", 1, 0);
    CCommonNetwork::OverrideURL(2, server_->Url("/data/update.ini"));
    ui::MessageBoxFeedback::SetLogPath(log_);
    CCvoDialog::SetDefaultTheme(theme);
    dialog_ = std::make_unique<CQelEluDlg>(&engine_, nullptr, nullptr);
    CCvoDialog::SetDefaultTheme(1);
    ASSERT_TRUE(dialog_->Create());
    QApplication::processEvents();
  }
  void TearDown() override {
    if (dialog_) dialog_->DestroyWindow();
    CCommonNetwork::OverrideURL(2, "");
    ui::MessageBoxFeedback::SetLogPath("");
  }

  std::unique_ptr<test::SandboxHome> home_;
  std::string log_;
  std::unique_ptr<test::LoopbackServer> server_;
  StandInEngine engine_;
  std::unique_ptr<CQelEluDlg> dialog_;
};

TEST_F(FailureBoxQtTest, AFailureBoxTellsItsCausesAndTheLog) {
  const std::string data = "nova";
  struct Case {
    const char* name;
    std::vector<test::ConnectionScript> scripts;
    bool update;  // the failure comes in the run, not the scan
    int theme;
    int message;
    std::string cause;  // one line of the details
  } cases[] = {
      {"catalogue cut short",
       {test::Reply("HTTP/1.0 200 OK\r\nContent-Length: 400\r\n\r\n[GLOBAL]\n")},
       false,
       1,
       res::kMsgBadElementData,
       "receive: the connection ended 391 bytes before the announced Content-Length 400"},
      {"data file not found",
       {test::Reply(test::Http200(Catalogue(data.size()))),
        test::Reply("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n")},
       true,
       0,
       res::kMsgDownloadFailed,
       "answer: HTTP/1.0 404 Not Found"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(std::move(c.scripts), c.theme);
    BoxRecorder boxes;
    dialog_->DispatchCommand(CQelEluDlg::kScanButton);
    if (c.update) {
      ASSERT_EQ(dialog_->ScanState, 2);
      dialog_->DispatchCommand(CQelEluDlg::kScanButton);
    }
    ASSERT_EQ(boxes.seen.size(), 1u);
    const SeenBox& box = boxes.seen.front();
    EXPECT_EQ(box.text, ui::LoadString(c.message));
    const std::vector<std::string> lines = Lines(box.details);
    ASSERT_GE(lines.size(), 2u) << box.details;
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.cause), lines.end()) << box.details;
    EXPECT_EQ(lines.back(), "log: " + log_);
    EXPECT_EQ(box.dark, c.theme == 0);
  }
}

// The cancel question comes while a download is under way, after its
// request was reported: a question shows no causes.
TEST_F(FailureBoxQtTest, TheCancelQuestionHasNoDetails) {
  for (int theme : {1, 0}) {
    SCOPED_TRACE(theme ? "light" : "dark");
    const std::string data(256 * 1024, 'n');
    test::ConnectionScript slow;
    slow.Send(test::Http200(data), 4096, 15ms);
    Open({test::Reply(test::Http200(Catalogue(data.size()))), slow}, theme);
    dialog_->DispatchCommand(CQelEluDlg::kScanButton);
    ASSERT_EQ(dialog_->ScanState, 2);
    BoxRecorder boxes;
    QTimer escape;
    QObject::connect(&escape, &QTimer::timeout, [&] {
      if (!boxes.seen.empty() ||
          dialog_->ItemText(CQelEluDlg::kStatusLine) != ui::LoadString(res::kStatusDownloading))
        return;
      QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(dynamic_cast<ui::qt::QtDialogWindow&>(*dialog_->Window()).Widget(),
                              &key);
    });
    escape.start(40);
    dialog_->DispatchCommand(CQelEluDlg::kScanButton);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, ui::LoadString(res::kMsgCancelUpdate));
    EXPECT_EQ(boxes.seen[0].details, "");
    EXPECT_EQ(boxes.seen[0].dark, theme == 0);
    EXPECT_EQ(dialog_->LastResult().Outcome, UpdateOutcome::Completed);
  }
}

}  // namespace
}  // namespace devidu
