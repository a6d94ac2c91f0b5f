// The data update window can be made larger (Qt back end, offscreen): the
// list and the information pane take the extra room, the buttons keep to
// the right edge, the window never gets smaller than its layout, and its
// size is kept in the settings store for the next opening. The other
// dialogs keep their one size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "devidu/dialog/CQelEluDlg.h"
#include "devidu/dialog/CQeleluSettingDlg.h"
#include "devidu/host/CRegistry.h"
#include "devidu/ui/Dialog.h"
#include "devidu/ui/qt/QtDialogWindow.h"
#include "tests/support/SandboxHome.h"

namespace devidu {
namespace {

using ui::qt::QtDialogWindow;

constexpr int kInfoLabel = 30013;
constexpr int kSettings = 31001;
constexpr int kMethodGroup = 31006;
constexpr const char* kSection = "Dialog\\ElmUpdate";

QtDialogWindow& QtWindow(ui::Dialog& dialog) {
  return dynamic_cast<QtDialogWindow&>(*dialog.Window());
}

QRect Geometry(ui::Dialog& dialog, int id) {
  return QtWindow(dialog).ControlWidget(id)->geometry();
}

// Opens the window, shown as a user sees it, and returns its widget.
QWidget* Open(CQelEluDlg& dialog) {
  EXPECT_TRUE(dialog.Create());
  QApplication::processEvents();
  return QtWindow(dialog).Widget();
}

TEST(WindowSizeQtTest, ListAndInformationPaneTakeTheExtraRoom) {
  test::SandboxHome home;
  CQelEluDlg dialog(nullptr);
  QWidget* window = Open(dialog);
  const QSize layout = window->size();
  EXPECT_EQ(window->minimumSize(), layout);
  EXPECT_GT(window->maximumWidth(), layout.width());
  EXPECT_GT(window->maximumHeight(), layout.height());
  std::map<int, QRect> before;
  for (int id : {CQelEluDlg::kCheckList, CQelEluDlg::kInfoPane, kInfoLabel, CQelEluDlg::kProgress,
                 ui::kIdCancel, ui::kIdHelp, kSettings, kMethodGroup})
    before[id] = Geometry(dialog, id);

  const QSize extra(240, 300);
  window->resize(layout + extra);
  QApplication::processEvents();
  ASSERT_EQ(window->size(), layout + extra);
  // The list takes the upper half of the extra height, the pane the lower.
  EXPECT_EQ(Geometry(dialog, CQelEluDlg::kCheckList),
            before[CQelEluDlg::kCheckList].adjusted(0, 0, 240, 150));
  EXPECT_EQ(Geometry(dialog, kInfoLabel).topLeft(), before[kInfoLabel].topLeft() + QPoint(0, 150));
  EXPECT_EQ(Geometry(dialog, CQelEluDlg::kInfoPane),
            before[CQelEluDlg::kInfoPane].adjusted(0, 150, 240, 300));
  EXPECT_EQ(Geometry(dialog, CQelEluDlg::kProgress),
            before[CQelEluDlg::kProgress].adjusted(0, 0, 240, 0));
  for (int id : {ui::kIdCancel, ui::kIdHelp, kSettings})
    EXPECT_EQ(Geometry(dialog, id), before[id].translated(240, 0)) << id;
  EXPECT_EQ(Geometry(dialog, kMethodGroup), before[kMethodGroup].adjusted(0, 0, 240, 0));
  // Everything stays inside the window.
  for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isVisible()) {
      EXPECT_TRUE(window->rect().contains(child->geometry()));
    }
  }

  // Smaller again than the layout: the window stops at the layout's size,
  // with every control back at its place.
  window->resize(layout - QSize(100, 100));
  QApplication::processEvents();
  EXPECT_EQ(window->size(), layout);
  for (const auto& [id, rect] : before) EXPECT_EQ(Geometry(dialog, id), rect) << id;
  dialog.DestroyWindow();
}

TEST(WindowSizeQtTest, SizeIsKeptForTheNextOpening) {
  test::SandboxHome home;
  QSize layout, chosen;
  QRect list, pane;
  {
    // Opened and closed as it was: nothing is stored.
    CQelEluDlg dialog(nullptr);
    Open(dialog);
    dialog.DestroyWindow();
    EXPECT_EQ(CRegistry::ReadText(kSection, "Width", "none"), "none");
  }
  {
    CQelEluDlg dialog(nullptr);
    QWidget* window = Open(dialog);
    layout = window->size();
    chosen = layout + QSize(61, 143);
    window->resize(chosen);
    QApplication::processEvents();
    list = Geometry(dialog, CQelEluDlg::kCheckList);
    pane = Geometry(dialog, CQelEluDlg::kInfoPane);
    dialog.DestroyWindow();
  }
  EXPECT_EQ(CRegistry::ReadInt(kSection, "Width", 0), chosen.width());
  EXPECT_EQ(CRegistry::ReadInt(kSection, "Height", 0), chosen.height());
  {
    CQelEluDlg dialog(nullptr);
    QWidget* window = Open(dialog);
    EXPECT_EQ(window->size(), chosen);
    // The list and the pane are laid out for that size from the start.
    EXPECT_EQ(Geometry(dialog, CQelEluDlg::kCheckList), list);
    EXPECT_EQ(Geometry(dialog, CQelEluDlg::kInfoPane), pane);
    dialog.DestroyWindow();
  }
  // A stored size larger than the screen gives the screen's free area.
  {
    CRegistry::Write(kSection, "Width", "20000");
    CRegistry::Write(kSection, "Height", "20000");
    CQelEluDlg dialog(nullptr);
    QWidget* window = Open(dialog);
    const QSize free = window->screen()->availableGeometry().size();
    EXPECT_GE(window->width(), layout.width());
    EXPECT_LT(window->width(), free.width());
    EXPECT_LT(window->height(), free.height());
    dialog.DestroyWindow();
  }
  // A stored size below the layout's (another font, a hand-edited file)
  // gives the layout's size; nonsense gives the layout's size too.
  for (const auto& [width, height] : {std::pair{"50", "50"}, std::pair{"-3", "abc"}}) {
    SCOPED_TRACE(width);
    CRegistry::Write(kSection, "Width", width);
    CRegistry::Write(kSection, "Height", height);
    CQelEluDlg dialog(nullptr);
    QWidget* window = Open(dialog);
    EXPECT_EQ(window->size(), layout);
    EXPECT_EQ(window->minimumSize(), layout);
    dialog.DestroyWindow();
  }
}

TEST(WindowSizeQtTest, OtherDialogsKeepTheirSize) {
  test::SandboxHome home;
  CQeleluSettingDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Create());
  QWidget* window = QtWindow(dialog).Widget();
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  dialog.DestroyWindow();
}

}  // namespace
}  // namespace devidu
