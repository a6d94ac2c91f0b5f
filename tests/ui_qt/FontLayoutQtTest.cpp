// Every dialog of the module with each Japanese font a Linux desktop is
// likely to have (IPA, Noto Sans CJK JP, VL Gothic) at the scale factors
// 1, 1.5 and 2: every text shows whole in its control, measured with the
// font's own metrics and the style's own margins, no two controls overlap,
// and the window is no larger than the screen. The font is chosen by a
// fontconfig file of the test that offers that font's folder alone, and the
// scale by QT_SCALE_FACTOR, in a child run of this program per case, since
// both are read once when the application starts. PNGs of every case go to
// <build>/screenshots/fonts/.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWindow>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "devidu/checks/CCheckOnBootDlg.h"
#include "devidu/checks/CCheckUpdaterDlg.h"
#include "devidu/checks/CFailOnBootDlg.h"
#include "devidu/dialog/CQelEluDlg.h"
#include "devidu/dialog/CQeleluSettingDlg.h"
#include "devidu/host/CCvoDialog.h"
#include "devidu/host/CRegistry.h"
#include "devidu/host/StandInEngine.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SandboxHome.h"
#include "devidu/ui/Resources.h"
#include "devidu/ui/qt/CheckListDelegate.h"
#include "devidu/ui/qt/QtDialogWindow.h"
#include "devidu/ui/qt/RichTextPane.h"

namespace devidu {
namespace {

struct FontCase {
  const char* name;
  const char* folder;
  const char* family;  // the family the dialogs must get
};
const FontCase kFonts[] = {
    {"ipa", "/usr/share/fonts/opentype/ipafont-gothic", "IPAPGothic"},
    {"noto", "/usr/share/fonts/opentype/noto", "Noto Sans CJK JP"},
    {"vlgothic", "/usr/share/fonts/truetype/vlgothic", "VL PGothic"},
};
const char* const kScales[] = {"1", "1.5", "2"};

constexpr const char* kCaseVariable = "DEVIDU_LAYOUT_CASE";
constexpr const char* kFamilyVariable = "DEVIDU_LAYOUT_FAMILY";

std::string WriteFontConfig(const FontCase& font) {
  const std::string folder = std::string(DEVIDU_BINARY_DIR "/fontconfig/") + font.name;
  QDir().mkpath(QString::fromStdString(folder));
  const std::string path = folder + "/fonts.conf";
  std::ofstream(path) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                      << "<fontconfig>\n  <dir>" << font.folder << "</dir>\n"
                      << "  <cachedir>" DEVIDU_BINARY_DIR "/fontconfig/cache</cachedir>\n"
                      << "</fontconfig>\n";
  return path;
}

std::string SelfPath() {
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

TEST(FontLayoutQtTest, EveryTextFitsWithEachFontAndScale) {
  for (const FontCase& font : kFonts) {
    ASSERT_TRUE(QDir(QString::fromLatin1(font.folder)).exists())
        << font.folder << " missing: run scripts/setup.sh --tests";
  }
  // The three fonts of one scale run side by side.
  for (const char* scale : kScales) {
    std::vector<std::unique_ptr<test::ChildProcess>> children;
    std::vector<std::string> names;
    for (const FontCase& font : kFonts) {
      const std::string name = std::string(font.name) + "-" + scale;
      ::setenv("FONTCONFIG_FILE", WriteFontConfig(font).c_str(), 1);
      ::setenv("QT_SCALE_FACTOR", scale, 1);
      ::setenv(kCaseVariable, name.c_str(), 1);
      ::setenv(kFamilyVariable, font.family, 1);
      children.push_back(std::make_unique<test::ChildProcess>(
          std::vector<std::string>{SelfPath(), "--gtest_filter=FontLayoutCase.*"},
          DEVIDU_BINARY_DIR "/fontconfig/" + name + ".log"));
      names.push_back(name);
    }
    for (const char* variable :
         {"FONTCONFIG_FILE", "QT_SCALE_FACTOR", kCaseVariable, kFamilyVariable})
      ::unsetenv(variable);
    for (std::size_t i = 0; i < children.size(); ++i) {
      SCOPED_TRACE(names[i]);
      EXPECT_EQ(children[i]->Wait(), 0) << children[i]->Output();
    }
  }
}

QString WithoutMnemonic(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// Checks one open dialog; `what` names it in messages and file names.
void CheckDialog(ui::Dialog& dialog, const std::string& what, const std::string& family) {
  SCOPED_TRACE(what);
  auto& window = dynamic_cast<ui::qt::QtDialogWindow&>(*dialog.Window());
  QWidget* top = window.Widget();
  QWidget* client = window.ClientArea();
  QApplication::processEvents();
  EXPECT_EQ(QFontInfo(top->font()).family().toStdString(), family);

  const QRect screen = top->screen()->availableGeometry();
  EXPECT_LE(top->width(), screen.width());
  EXPECT_LE(top->height(), screen.height());

  const auto controls = client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  ASSERT_FALSE(controls.isEmpty());
  for (QWidget* w : controls) {
    if (w->isHidden()) continue;
    const QFontMetrics m(w->font());
    const QRect g = w->geometry();
    EXPECT_TRUE(client->rect().contains(g)) << w->metaObject()->className();
    QString text;
    int room = 0, roomHeight = 0;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (!label->pixmap().isNull() || label->text().isEmpty()) continue;
      text = label->buddy() ? WithoutMnemonic(label->text()) : label->text();
      room = label->contentsRect().width();
      roomHeight = label->contentsRect().height();
    } else if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w)) {
      QStyleOptionButton option;
      option.initFrom(w);
      const bool radio = qobject_cast<QRadioButton*>(w) != nullptr;
      const QRect r = w->style()->subElementRect(
          radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, w);
      text = WithoutMnemonic(static_cast<QAbstractButton*>(w)->text());
      room = std::min(r.right(), w->width() - 1) - r.left() + 1;
      roomHeight = w->height();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (!button->icon().isNull() || button->text() == QStringLiteral("SCAN") ||
          button->text() == QStringLiteral("SCANS"))
        continue;  // the Scan button shows its picture
      QStyleOptionButton option;
      option.initFrom(button);
      const QRect r = w->style()->subElementRect(QStyle::SE_PushButtonContents, &option, w);
      text = WithoutMnemonic(button->text());
      room = r.width();
      roomHeight = r.height();
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
      text = WithoutMnemonic(box->title());
      room = box->width() - 2 * m.averageCharWidth();
      roomHeight = box->height();
    } else if (auto* pane = dynamic_cast<ui::qt::RichTextPane*>(w)) {
      // A pane without a border is sized for its lines: they all show.
      if (pane->frameShape() == QFrame::NoFrame) {
        EXPECT_EQ(pane->verticalScrollBar()->maximum(), 0) << pane->Text().toStdString();
        EXPECT_LE(pane->document()->size().height(), pane->viewport()->height());
      }
      continue;
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
      const int width =
          list->viewport()->width() - list->style()->pixelMetric(QStyle::PM_IndicatorWidth);
      for (int row = 0; row < list->count(); ++row) {
        const QString rowText = list->item(row)->text();
        const auto words =
            ui::qt::CheckListDelegate::LayOut(rowText, QFontMetrics(list->font()), width);
        ASSERT_FALSE(words.empty());
        EXPECT_LE(words.back().x + QFontMetrics(list->font()).horizontalAdvance(words.back().text),
                  width)
            << rowText.toStdString();
        EXPECT_GE(list->visualItemRect(list->item(row)).height(),
                  QFontMetrics(list->font()).height());
      }
      continue;
    } else {
      continue;
    }
    SCOPED_TRACE(text.toStdString());
    EXPECT_LE(m.horizontalAdvance(text), room);
    EXPECT_LE(m.height(), roomHeight);
  }
  // No two controls overlap, group boxes (frames round others) aside.
  for (QWidget* a : controls) {
    for (QWidget* b : controls) {
      if (a >= b || qobject_cast<QGroupBox*>(a) || qobject_cast<QGroupBox*>(b)) continue;
      EXPECT_FALSE(a->geometry().intersects(b->geometry()))
          << a->metaObject()->className() << " " << b->metaObject()->className();
    }
  }
  const QString folder = QStringLiteral(DEVIDU_BINARY_DIR "/screenshots/fonts");
  QDir().mkpath(folder);
  EXPECT_TRUE(top->grab().save(folder + "/" + QString::fromStdString(what) + ".png"));
}

const char kCatalogue[] =
    "[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\n"
    "COMMENT=2026年12月のデータ更新です。\\n詳しくは https://www.celvaro.example/data/ "
    "をご覧ください。\n"
    "SECTION1=Comet\nSECTION2=Nova\nSECTION3=Future\n"
    "[Comet]\nNAME=彗星軌道要素（最新版）\nFILE=DERAVE7:solar\\comet.dat\nDATA=comet.dat\nSIZE="
    "43008\n"
    "DATE=2026/11/30\n"
    "[Nova]\nNAME=新星データ\nFILE=DERAVE7:star\\nova.dat\nDATA=nova.dat\nSIZE=1536\nDATE=2026/12/"
    "04\n"
    "[Future]\nNAME=次期版用星表\nFILE=DERAVE7:star\\future.dat\nDATA=future.dat\nSIZE=20480\n"
    "DATE=2026/12/05\nVERSION=13.0\n";

// One case, run as a child of the test above.
TEST(FontLayoutCase, EveryDialogFits) {
  const char* name = std::getenv(kCaseVariable);
  const char* family = std::getenv(kFamilyVariable);
  if (name == nullptr || family == nullptr) GTEST_SKIP() << "run by FontLayoutQtTest";
  test::SandboxHome home;
  CRegistry::Write("Cvoelu", "UpdateViaNet", 0, 0);
  CRegistry::Write("Cvoelu", "UpdateFile", home.WriteFile("cat/update.ini", kCatalogue));
  const std::string prefix = std::string(name) + "-";

  StandInEngine engine;
  CQelEluDlg window(&engine, nullptr, nullptr);
  ASSERT_TRUE(window.Create());
  // The longer connection kind, as after the proxy is switched on in the
  // open window.
  window.SetItemText(30004, ui::LoadString(30160));
  {
    // A click on the status text scans (rows in the list): the mouse
    // reaches the dialog in its client coordinates, scrolled or not.
    auto& qtWindow = dynamic_cast<ui::qt::QtDialogWindow&>(*window.Window());
    QWidget* status = qtWindow.ControlWidget(CQelEluDlg::kStatusLine);
    ASSERT_NE(status, nullptr);
    QWidget* top = qtWindow.Widget();
    QApplication::processEvents();
    if (auto* scroll = top->findChild<QScrollArea*>()) {
      // Scrolled a little, so client and window coordinates differ.
      scroll->verticalScrollBar()->setValue(
          std::min(status->y() / 2, scroll->verticalScrollBar()->maximum()));
      EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
      QApplication::processEvents();
    }
    const QPoint at = status->mapTo(top, QPoint(4, status->height() / 2));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(
          type, QPointF(at), QPointF(at), QPointF(top->mapToGlobal(at)), Qt::LeftButton,
          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(top->windowHandle(), &event);
    }
    QApplication::processEvents();
    EXPECT_EQ(window.ItemText(CQelEluDlg::kStatusLine), ui::LoadString(30169))
        << (qtWindow.IsScrollable() ? "scrolled" : "not scrolled");
  }
  CheckDialog(window, prefix + "30102-data-update", family);
  window.DestroyWindow();

  // The settings dialog in both looks: the dark one takes its description
  // pane's visual styles off.
  for (int theme : {1, 0}) {
    CCvoDialog::SetDefaultTheme(theme);
    CQeleluSettingDlg settings(nullptr);
    settings.UseProxy = 1;
    settings.ProxyAddress = "proxy.example.jp";
    settings.ProxyPort = 8080;
    ASSERT_TRUE(settings.Create());
    CheckDialog(settings, prefix + "30101-settings" + (theme ? "" : "-dark"), family);
    settings.DestroyWindow();
  }
  CCvoDialog::SetDefaultTheme(1);

  CCheckOnBootDlg checkOnBoot(nullptr);
  ASSERT_TRUE(checkOnBoot.Create());
  CheckDialog(checkOnBoot, prefix + "30103-check-on-boot", family);
  checkOnBoot.DestroyWindow();
  CFailOnBootDlg failOnBoot(nullptr);
  ASSERT_TRUE(failOnBoot.Create());
  CheckDialog(failOnBoot, prefix + "30104-fail-on-boot", family);
  failOnBoot.DestroyWindow();
  CCheckUpdaterDlg checkUpdater(nullptr);
  ASSERT_TRUE(checkUpdater.Create());
  CheckDialog(checkUpdater, prefix + "30241-check-updater", family);
  checkUpdater.DestroyWindow();
}

}  // namespace
}  // namespace devidu
