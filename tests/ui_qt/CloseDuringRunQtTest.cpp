// While an update run goes on, the Close button is disabled, and so are
// its equivalents: Escape and the window manager's close (Alt+F4, the
// close box) leave the window open, and the run finishes in sight. During
// the downloads they ask whether to cancel (answered no here, again and
// again; CancelQtTest has the rest). The data file comes from a scripted
// loopback server that sends it slowly, so the requests arrive in the
// middle of the download.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "devidu/dialog/CQelEluDlg.h"
#include "devidu/host/CCommonNetwork.h"
#include "devidu/host/CCvoDialog.h"
#include "devidu/host/CRegistry.h"
#include "devidu/host/StandInEngine.h"
#include "devidu/res/StringIds.h"
#include "devidu/ui/Dialog.h"
#include "devidu/ui/Resources.h"
#include "devidu/ui/qt/QtDialogWindow.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SandboxHome.h"

namespace devidu {
namespace {

using namespace std::chrono_literals;

TEST(CloseDuringRunQtTest, EscapeAndCloseEventsWaitForTheRun) {
  test::SandboxHome home;
  const std::string data(48 * 1024, 'x');
  const std::string catalogue =
      "[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\nSECTION1=Nova\n"
      "[Nova]\nNAME=新星データ\nFILE=DERAVE7:star\\nova.dat\nDATA=nova.dat\nSIZE=" +
      std::to_string(data.size()) + "\nDATE=2026/12/04\n";
  test::ConnectionScript slow;
  slow.Send(test::Http200(data), 2048, 25ms);  // about 0.6 s
  test::LoopbackServer server({test::Reply(test::Http200(catalogue)), slow});
  CRegistry::Write("Cvoelu", "UpdateViaNet", 1, 0);
  CCommonNetwork::OverrideURL(2, server.Url("/data/update.ini"));

  StandInEngine engine;
  CQelEluDlg dialog(&engine, nullptr, nullptr);
  ASSERT_TRUE(dialog.Create());
  QWidget* window = dynamic_cast<ui::qt::QtDialogWindow&>(*dialog.Window()).Widget();
  QApplication::processEvents();
  dialog.DispatchCommand(CQelEluDlg::kScanButton);
  ASSERT_EQ(dialog.ScanState, 2);

  // Every few milliseconds of the run: Escape, then a close event as the
  // window manager sends it; each must leave the window shown. A question
  // asked meanwhile is answered no by a timer of its own (the intruder's
  // is held while the question is up).
  int escapes = 0, closes = 0;
  std::vector<std::string> boxes;
  QTimer responder;
  QObject::connect(&responder, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxes.push_back(box->text().toStdString());
      box->button(QMessageBox::No)->click();
    }
  });
  responder.start(10);
  QTimer intruder;
  QObject::connect(&intruder, &QTimer::timeout, [&] {
    if (dialog.ItemText(CQelEluDlg::kStatusLine) != ui::LoadString(res::kStatusDownloading)) return;
    EXPECT_FALSE(dialog.IsItemEnabled(ui::kIdCancel));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window, &escape);
    ++escapes;
    EXPECT_FALSE(window->close());  // false: the close event was refused
    ++closes;
    EXPECT_TRUE(window->isVisible());
  });
  intruder.start(30);
  dialog.DispatchCommand(CQelEluDlg::kScanButton);
  intruder.stop();
  responder.stop();

  // Each was asked at once, or, when it came while a socket waited, at the
  // next turn of the window; nothing else was shown.
  ASSERT_FALSE(boxes.empty());
  EXPECT_LE(boxes.size(), static_cast<std::size_t>(escapes + closes));
  for (const std::string& box : boxes) EXPECT_EQ(box, ui::LoadString(res::kMsgCancelUpdate));
  EXPECT_EQ(dialog.LastResult().Outcome, UpdateOutcome::Completed);
  EXPECT_GE(escapes, 3);
  EXPECT_EQ(closes, escapes);
  EXPECT_FALSE(dialog.Window()->IsEnded());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(dialog.ItemText(CQelEluDlg::kStatusLine), ui::LoadString(res::kStatusComplete));
  EXPECT_EQ(server.ConnectionCount(), 2);

  // Once the run is over, Close is back, and so is Escape.
  ASSERT_TRUE(dialog.IsItemEnabled(ui::kIdCancel));
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(window, &escape);
  EXPECT_TRUE(dialog.Window()->IsEnded());
  dialog.DestroyWindow();
  CCommonNetwork::OverrideURL(2, "");
}

}  // namespace
}  // namespace devidu
