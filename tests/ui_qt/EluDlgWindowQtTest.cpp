// The data update window on the Qt back end (offscreen), driven with mouse
// events sent to its native window, so Qt routes them as it routes the
// window system's: to the widget under the pointer, with the implicit grab
// from press to release. Also writes PNGs of the window in its states, in
// the light and the dark look, and of the settings dialog, under
// <build>/screenshots/.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <set>

#include "devidu/catalogue/Freshness.h"
#include "devidu/dialog/CQelEluDlg.h"
#include "devidu/dialog/CQeleluSettingDlg.h"
#include "devidu/host/CCvoDialog.h"
#include "devidu/host/CRegistry.h"
#include "devidu/host/StandInEngine.h"
#include "devidu/res/StringIds.h"
#include "devidu/ui/Dialog.h"
#include "devidu/ui/Resources.h"
#include "devidu/ui/qt/CheckListDelegate.h"
#include "devidu/ui/qt/QtDialogWindow.h"
#include "tests/support/SandboxHome.h"

namespace devidu {
namespace {

using ui::qt::QtDialogWindow;

// Newer entries of different name lengths, one already installed (Bessel)
// and one newer but for a later release (VERSION=13.0): ticked, unticked
// and disabled rows.
const char kCatalogue[] =
    "[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\n"
    "COMMENT=2026年12月のデータ更新です。\\n詳しくは https://www.celvaro.example/data/ "
    "をご覧ください。\n"
    "SECTION1=Nova\nSECTION2=RedSpot\nSECTION3=Bessel\nSECTION4=Future\nSECTION5=Probe\n"
    "[Nova]\nNAME=新星データ\nFILE=DERAVE7:star\\nova.dat\nDATA=nova.dat\nSIZE=1536\n"
    "DATE=2026/12/04\nOBJECT=Star.Nova\n"
    "[RedSpot]\nNAME=木星大赤斑位置\nFILE=DERAVE7:solar\\redspot.dat\nDATA=redspot.dat\n"
    "SIZE=167\nDATE=2026/12/01\n"
    "[Bessel]\nNAME=ベッセル要素\nFILE=DERAVE7:solar\\bessel.dat\nDATA=bessel.dat\nSIZE=319\n"
    "DATE=2026/10/15\n"
    "[Future]\nNAME=次期版用星表\nFILE=DERAVE7:star\\future.dat\nDATA=future.dat\n"
    "SIZE=20480\nDATE=2026/12/05\nVERSION=13.0\n"
    "[Probe]\nNAME=探査機軌道 Probe One\nFILE=DERAVE7:solar\\spacecraft\\probe1.trj\n"
    "DATA=probe1.trj\nSIZE=2048\nDATE=2026/12/06\n";

QtDialogWindow& QtWindow(ui::Dialog& dialog) {
  return dynamic_cast<QtDialogWindow&>(*dialog.Window());
}

std::string Text(int id) { return ui::LoadString(id); }

void SaveScreenshot(ui::Dialog& dialog, const std::string& name) {
  const QString folder = QStringLiteral(DEVIDU_BINARY_DIR "/screenshots");
  QDir().mkpath(folder);
  QApplication::processEvents();
  const QString path = folder + "/" + QString::fromStdString(name) + ".png";
  ASSERT_TRUE(QtWindow(dialog).Widget()->grab().save(path)) << path.toStdString();
}

// A left-button press or release at `at` (dialog client pixels), given to
// the dialog's native window.
void SendMouse(ui::Dialog& dialog, QEvent::Type type, QPoint at) {
  QWidget* widget = QtWindow(dialog).Widget();
  QWindow* window = widget->windowHandle();
  ASSERT_NE(window, nullptr);
  const QPointF local(at);
  QMouseEvent event(type, local, local, QPointF(widget->mapToGlobal(at)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(window, &event);
}

// A click in the middle of a control, as the user makes it.
void ClickControl(ui::Dialog& dialog, int id) {
  const QPoint centre = QtWindow(dialog).ControlWidget(id)->geometry().center();
  SendMouse(dialog, QEvent::MouseButtonPress, centre);
  SendMouse(dialog, QEvent::MouseButtonRelease, centre);
  QApplication::processEvents();
}

// Opens the protected parts the tests drive.
class ProbeEluDlg : public CQelEluDlg {
 public:
  explicit ProbeEluDlg(CCorCvo* engine) : CQelEluDlg(engine, nullptr, nullptr) {}
  using CQelEluDlg::CheckList;
  using CQelEluDlg::EnableAllListItems;
  using CQelEluDlg::StatusHotRect;
};

class EluDlgWindowQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"nova.dat", "redspot.dat", "bessel.dat", "future.dat", "probe1.trj"})
      home.WriteFile(std::string("cat/") + f, std::string("data of ") + f);
    ASSERT_TRUE(WriteInstalledDate("Bessel", "DERAVE7:solar\\bessel.dat", "20261015"));
    CRegistry::Write("Cvoelu", "UpdateViaNet", 0, 0);
    CRegistry::Write("Cvoelu", "UpdateFile", home.WriteFile("cat/update.ini", kCatalogue));
    // A message box would wait for a user forever: close any that opens,
    // and fail.
    QObject::connect(&boxGuard, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        unexpectedBoxes.push_back(box->text().toStdString());
        box->reject();
      }
    });
    boxGuard.start(50);
  }
  void TearDown() override {
    if (dialog) dialog->DestroyWindow();
    dialog.reset();
    CCvoDialog::SetDefaultTheme(1);
    EXPECT_TRUE(unexpectedBoxes.empty()) << unexpectedBoxes.front();
  }

  ProbeEluDlg& Open(int theme = 1) {
    CCvoDialog::SetDefaultTheme(theme);
    dialog = std::make_unique<ProbeEluDlg>(&engine);
    EXPECT_TRUE(dialog->Create());
    QApplication::processEvents();
    return *dialog;
  }
  QLabel* StatusLabel() {
    return qobject_cast<QLabel*>(QtWindow(*dialog).ControlWidget(CQelEluDlg::kStatusLine));
  }
  QListWidget* List() {
    return qobject_cast<QListWidget*>(QtWindow(*dialog).ControlWidget(CQelEluDlg::kCheckList));
  }
  std::string Status() { return dialog->ItemText(CQelEluDlg::kStatusLine); }

  test::SandboxHome home;
  StandInEngine engine;
  std::unique_ptr<ProbeEluDlg> dialog;
  QTimer boxGuard;
  std::vector<std::string> unexpectedBoxes;
};

// Where a press or release lands, relative to the status line.
enum class Spot { OnText, RightOfText, BelowLine };

TEST_F(EluDlgWindowQtTest, StatusTextActsAsTheScanButtonOnItsTextOnly) {
  struct Case {
    const char* name;
    Spot press;
    Spot release;
    bool scanEnabled;
    bool scans;
  } cases[] = {
      {"click on the text", Spot::OnText, Spot::OnText, true, true},
      {"click right of the text", Spot::RightOfText, Spot::RightOfText, true, false},
      {"click on the text, Scan button disabled", Spot::OnText, Spot::OnText, false, false},
      {"press on the text, release below the line", Spot::OnText, Spot::BelowLine, true, false},
      {"press right of the text, release on it", Spot::RightOfText, Spot::OnText, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeEluDlg& d = Open();
    QLabel* status = StatusLabel();
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(Status(), Text(res::kStatusScanForUpdates));
    const QRect line = status->geometry();
    const int textWidth = status->fontMetrics().horizontalAdvance(status->text());
    ASSERT_LT(textWidth + 12, line.width()) << "no free space right of the text";
    auto at = [&](Spot spot) {
      switch (spot) {
        case Spot::OnText:
          return QPoint(line.left() + textWidth / 2, line.center().y());
        case Spot::RightOfText:
          return QPoint(line.left() + textWidth + 8, line.center().y());
        case Spot::BelowLine:
          return QPoint(line.left() + textWidth / 2, line.bottom() + 3);
      }
      return QPoint();
    };
    d.EnableItem(CQelEluDlg::kScanButton, c.scanEnabled);

    SendMouse(d, QEvent::MouseButtonPress, at(c.press));
    // The dialog captures the mouse for a press on its text only.
    EXPECT_EQ(QtWindow(d).HasCapture(), c.press == Spot::OnText);
    EXPECT_EQ(d.StatusHotRect.right, line.left() + textWidth);
    SendMouse(d, QEvent::MouseButtonRelease, at(c.release));
    QApplication::processEvents();
    EXPECT_FALSE(QtWindow(d).HasCapture());

    if (c.scans) {
      EXPECT_EQ(Status(), Text(res::kStatusRunUpdate));
      EXPECT_EQ(d.ScanState, 2);
      EXPECT_EQ(List()->count(), 5);
    } else {
      EXPECT_EQ(Status(), Text(res::kStatusScanForUpdates));
      EXPECT_EQ(d.ScanState, 1);
      EXPECT_EQ(List()->count(), 0);
    }
    d.DestroyWindow();
  }
}

// The four states of the window, in the light (1) and the dark (0) look;
// each look in its own sandbox, so its update finds the data still to do.
class EluDlgLookQtTest : public EluDlgWindowQtTest, public ::testing::WithParamInterface<int> {};

TEST_P(EluDlgLookQtTest, ScreenshotsOfTheWindowStates) {
  const int theme = GetParam();
  const std::string look = theme ? "light" : "dark";

  // Choosing the source: the file radio with the file's name.
  ProbeEluDlg& d = Open(theme);
  ASSERT_TRUE(d.IsItemChecked(30003));
  SaveScreenshot(d, "eludlg-" + look + "-1-choosing-source");

  // Ready to update, after a real scan from the Scan button.
  ClickControl(d, CQelEluDlg::kScanButton);
  ASSERT_EQ(Status(), Text(res::kStatusRunUpdate));
  const std::vector<std::pair<int, bool>> rows = {
      {1, true}, {1, true}, {0, false}, {0, false}, {1, true}};  // check, enabled
  ASSERT_EQ(d.CheckList.GetCount(), static_cast<int>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(d.CheckList.GetCheck(static_cast<int>(i)), rows[i].first) << i;
    EXPECT_EQ(d.CheckList.IsEnabled(static_cast<int>(i)), rows[i].second) << i;
  }
  // The rows' size and date columns line up despite the Japanese names'
  // double width, and the date ends inside the list.
  QListWidget* list = List();
  const int width =
      list->viewport()->width() - list->style()->pixelMetric(QStyle::PM_IndicatorWidth);
  std::vector<int> sizeEnds, dateStarts;
  for (int row = 0; row < list->count(); ++row) {
    const QFontMetrics metrics(list->font());
    const auto words = ui::qt::CheckListDelegate::LayOut(list->item(row)->text(), metrics, width);
    ASSERT_GE(words.size(), 3u);
    const auto& size = words[words.size() - 2];
    const auto& date = words.back();
    sizeEnds.push_back(size.x + metrics.horizontalAdvance(size.text));
    dateStarts.push_back(date.x);
    EXPECT_LE(date.x + metrics.horizontalAdvance(date.text), width) << row;
  }
  EXPECT_EQ(std::set<int>(sizeEnds.begin(), sizeEnds.end()).size(), 1u);
  EXPECT_EQ(std::set<int>(dateStarts.begin(), dateStarts.end()).size(), 1u);
  SaveScreenshot(d, "eludlg-" + look + "-2-ready");

  // During a download, as the run sets the controls.
  d.EnableItem(ui::kIdCancel, false);
  d.EnableItem(ui::kIdHelp, false);
  d.EnableItem(CQelEluDlg::kScanButton, false);
  d.EnableAllListItems(0);
  d.Feedback().EnableProgress(true);
  d.Feedback().SetProgressRange(0, 100);
  d.Feedback().SetProgress(45);
  d.Feedback().SetStatus(res::kStatusDownloading);
  auto* bar = qobject_cast<QProgressBar*>(QtWindow(d).ControlWidget(CQelEluDlg::kProgress));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->value(), 45);
  SaveScreenshot(d, "eludlg-" + look + "-3-downloading");
  d.DestroyWindow();

  // Spent: a completed update from the catalogue file.
  ProbeEluDlg& spent = Open(theme);
  ClickControl(spent, CQelEluDlg::kScanButton);
  ASSERT_EQ(spent.ScanState, 2);
  ClickControl(spent, CQelEluDlg::kScanButton);
  EXPECT_EQ(Status(), Text(res::kStatusComplete));
  EXPECT_FALSE(spent.IsItemEnabled(CQelEluDlg::kScanButton));
  SaveScreenshot(spent, "eludlg-" + look + "-4-spent");
}

INSTANTIATE_TEST_SUITE_P(Looks, EluDlgLookQtTest, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& look) {
                           return look.param ? "Light" : "Dark";
                         });

TEST_F(EluDlgWindowQtTest, ScreenshotsOfTheSettingsDialog) {
  for (int theme : {1, 0}) {
    for (int proxy : {1, 0}) {
      const std::string name = std::string("settings-") + (theme ? "light" : "dark") +
                               (proxy ? "-proxy-on" : "-proxy-off");
      SCOPED_TRACE(name);
      CCvoDialog::SetDefaultTheme(theme);
      CQeleluSettingDlg settings(nullptr);
      settings.UseProxy = proxy;
      settings.ProxyAddress = "proxy.example.jp";
      settings.ProxyPort = 8080;
      settings.UseLastUpdate = proxy;
      ASSERT_TRUE(settings.Create());
      EXPECT_EQ(settings.IsItemEnabled(31002), proxy != 0);
      SaveScreenshot(settings, name);
      settings.DestroyWindow();
    }
  }
}

}  // namespace
}  // namespace devidu
