// What a screen reader hears of the data update window and the settings
// dialog, read through Qt's accessibility interfaces as an assistive
// technology reads them: every control has a name, and it is the text the
// user sees (for the picture-only Scan button, the text beside it; for the
// list and the panes, the label above them); the progress bar has a name
// and tells its value.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QWidget>

#include "devidu/dialog/CQelEluDlg.h"
#include "devidu/dialog/CQeleluSettingDlg.h"
#include "devidu/host/CRegistry.h"
#include "devidu/ui/DialogTemplate.h"
#include "devidu/ui/Resources.h"
#include "devidu/ui/qt/QtDialogWindow.h"
#include "tests/support/SandboxHome.h"

namespace devidu {
namespace {

using ui::qt::QtDialogWindow;

QtDialogWindow& QtWindow(ui::Dialog& dialog) {
  return dynamic_cast<QtDialogWindow&>(*dialog.Window());
}

std::string AccessibleText(QWidget* w, QAccessible::Text what) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  return iface ? iface->text(what).toStdString() : std::string("<no interface>");
}

// The visible text with its mnemonic marker gone, as a screen reader says it.
std::string Spoken(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;
    out += text[i];
  }
  return out;
}

// Every control of `dialog` with an id: named; a control with a text of its
// own is named by that text.
void ExpectEveryControlNamed(ui::Dialog& dialog) {
  QtDialogWindow& window = QtWindow(dialog);
  for (const ui::ControlTemplate& c : dialog.Template()->controls) {
    if (c.id == ui::kStaticId || c.kind == ui::ControlKind::IconStatic) continue;
    SCOPED_TRACE(c.id);
    QWidget* w = window.ControlWidget(c.id);
    const std::string name = AccessibleText(w, QAccessible::Name);
    EXPECT_FALSE(name.empty());
    const bool picture = c.id == CQelEluDlg::kScanButton;
    const bool ownText = !c.text.empty() && c.kind != ui::ControlKind::Static && !picture;
    if (ownText) {
      EXPECT_EQ(name, Spoken(window.Text(c.id))) << c.text;
    }
    // Labels say what they show, also when it changed since the template.
    if (c.kind == ui::ControlKind::Static) {
      EXPECT_EQ(name, Spoken(window.Text(c.id)));
    }
  }
}

TEST(AccessibilityQtTest, DataUpdateWindowNamesEveryControl) {
  test::SandboxHome home;
  CRegistry::Write("Cvoelu", "UpdateViaNet", 0, 0);
  CRegistry::Write("Cvoelu", "UpdateFile", home.WriteFile("cat/update.ini", "not a catalogue"));
  CQelEluDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Create());
  QApplication::processEvents();
  QtDialogWindow& window = QtWindow(dialog);
  ExpectEveryControlNamed(dialog);

  EXPECT_EQ(AccessibleText(window.ControlWidget(CQelEluDlg::kCheckList), QAccessible::Name),
            "更新できるデータ");
  EXPECT_EQ(AccessibleText(window.ControlWidget(CQelEluDlg::kInfoPane), QAccessible::Name), "情報");
  // The Scan button shows a picture; it is named by the text beside it,
  // and follows it.
  QWidget* scan = window.ControlWidget(CQelEluDlg::kScanButton);
  EXPECT_EQ(AccessibleText(scan, QAccessible::Name), "更新をスキャンする");
  EXPECT_EQ(AccessibleText(scan, QAccessible::Name), dialog.ItemText(CQelEluDlg::kStatusLine));
  dialog.DisplayMessage(CQelEluDlg::kStatusLine, 30169);
  EXPECT_EQ(AccessibleText(scan, QAccessible::Name), "更新を実行する");

  // The progress bar: a name, and its value as it moves.
  QWidget* bar = window.ControlWidget(CQelEluDlg::kProgress);
  EXPECT_EQ(AccessibleText(bar, QAccessible::Name), "進行状況");
  window.ProgressSetRange(CQelEluDlg::kProgress, 0, 100);
  for (int position : {0, 37, 100}) {
    window.ProgressSetPos(CQelEluDlg::kProgress, position);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(bar);
    ASSERT_NE(iface, nullptr);
    ASSERT_NE(iface->valueInterface(), nullptr);
    EXPECT_EQ(iface->valueInterface()->currentValue().toInt(), position);
    EXPECT_EQ(iface->valueInterface()->maximumValue().toInt(), 100);
  }

  // A shortened path is read whole.
  const std::string longPath = "/tmp/" + std::string(200, 'x') + "/update.ini";
  window.SetText(30005, longPath);
  EXPECT_EQ(AccessibleText(window.ControlWidget(30005), QAccessible::Name), longPath);
  dialog.DestroyWindow();
}

TEST(AccessibilityQtTest, SettingsDialogNamesItsFieldsByTheirLabels) {
  test::SandboxHome home;
  CQeleluSettingDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Create());
  ExpectEveryControlNamed(dialog);
  QtDialogWindow& window = QtWindow(dialog);
  EXPECT_EQ(AccessibleText(window.ControlWidget(31002), QAccessible::Name), "代理サーバアドレス");
  EXPECT_EQ(AccessibleText(window.ControlWidget(31004), QAccessible::Name), "ポート");
  EXPECT_EQ(AccessibleText(window.ControlWidget(31007), QAccessible::Name), "説明");
  dialog.DestroyWindow();
}

}  // namespace
}  // namespace devidu
