// The Qt back end on the offscreen platform: the five dialogs built from
// their templates, the check-list's refusal of disabled rows, the status
// text's clicks, and a PNG of every dialog under <build>/screenshots/.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyle>

#include "devidu/dialog/CQelEluDlg.h"
#include "devidu/host/CRegistry.h"
#include "devidu/res/ModuleResources.h"
#include "tests/support/SandboxHome.h"
#include "devidu/ui/Dialog.h"
#include "devidu/ui/DialogTemplate.h"
#include "devidu/ui/Resources.h"
#include "devidu/ui/qt/QtBackend.h"
#include "devidu/ui/qt/QtDialogWindow.h"

namespace devidu::ui::qt {
namespace {

// Installed once for the whole test program: resources are registered before any dialog is built,
// and the Qt back end becomes the one every Dialog uses. TearDown clears the global back end
// before destroying it, so the setting never points at a freed object.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    res::InstallResources();
    backend_ = std::make_unique<QtBackend>();
    SetBackend(backend_.get());
  }
  void TearDown() override {
    SetBackend(nullptr);
    backend_.reset();
  }

 private:
  std::unique_ptr<QtBackend> backend_;
};
// Registration happens during static initialisation, before main runs the tests. Google Test takes
// ownership of the environment; the pointer is kept only so that the call runs.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// The dynamic_cast to a reference throws std::bad_cast if the dialog's window is not a Qt one.
// Every helper below relies on this cast.
QtDialogWindow& QtWindow(Dialog& dialog) { return dynamic_cast<QtDialogWindow&>(*dialog.Window()); }

// Pending events are processed before grabbing so the PNG shows the laid-out, painted dialog. A
// failed save stops only this helper, not the calling test.
void SaveScreenshot(Dialog& dialog, const std::string& name) {
  const QString folder = QStringLiteral(DEVIDU_BINARY_DIR "/screenshots");
  QDir().mkpath(folder);
  QApplication::processEvents();
  const QString path = folder + "/" + QString::fromStdString(name) + ".png";
  ASSERT_TRUE(QtWindow(dialog).Widget()->grab().save(path)) << path.toStdString();
}

// Clicks as the window system would: press and release sent to `target`,
// which passes them to its parent when it does not take them.
void Click(QWidget* target, QPoint at) {
  // Both points come from `at`, which is in `target`'s own coordinates; the global one is mapped
  // for handlers that read screen positions. sendEvent delivers each event synchronously, so the
  // click is fully handled when Click returns.
  const QPointF local(at);
  const QPointF global(target->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  // After the release no button is held, so the buttons state is NoButton while the event's button
  // stays LeftButton.
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

// Any other kind of widget gives an empty string, so it can never match a template control that
// has text.
QString DisplayedText(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  if (auto* box = qobject_cast<QGroupBox*>(w)) return box->title();
  return {};
}

// Each template id in this list must build, take the template's title and size, and place every
// control at its converted rectangle.
TEST(QtDialogsTest, EveryDialogBuildsFromItsTemplate) {
  for (int id : {30101, 30102, 30103, 30104, 30241}) {
    SCOPED_TRACE(id);
    const DialogTemplate* tmpl = Resources::FindTemplate(id);
    ASSERT_NE(tmpl, nullptr);
    Dialog dialog(id);
    ASSERT_TRUE(dialog.Create());
    QtDialogWindow& window = QtWindow(dialog);
    const BaseUnits base = window.DialogBaseUnits();
    EXPECT_GT(base.x, 0);
    // Dialog units of the font's base units, stretched alike across and
    // down where a text needs it (never with the IPA fonts).
    const Rect size = DialogUnitsToPixels(Rect{0, 0, tmpl->width, tmpl->height}, base);
    // ToPixels includes any stretch, so equality with the plain base-unit conversion is checked
    // only when both stretch factors are 1.0.
    const QRect client = window.ToPixels(Rect{0, 0, tmpl->width, tmpl->height});
    if (window.StretchX() == 1.0 && window.StretchY() == 1.0) {
      EXPECT_EQ(client.size(), QSize(size.Width(), size.Height()));
    }
    EXPECT_EQ(window.ClientArea()->size(), client.size());
    EXPECT_EQ(window.Widget()->windowTitle().toStdString(), tmpl->title);
    const auto children = window.ClientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const ControlTemplate& c : tmpl->controls) {
      SCOPED_TRACE(c.text);
      // A control reaching past the dialog's edge ends there.
      const QRect expected = window.ToPixels(c.DialogUnitRect()).intersected(client);
      QWidget* w = nullptr;
      // Controls with kStaticId share one id and cannot be looked up by it. They are matched by
      // position and displayed text instead; if several match, the last child found wins.
      if (c.id != kStaticId) {
        w = window.ControlWidget(c.id);
      } else {
        for (QWidget* child : children) {
          if (child->pos() == expected.topLeft() && DisplayedText(child).toStdString() == c.text) {
            w = child;
          }
        }
      }
      ASSERT_NE(w, nullptr);
      // Labels and marks may grow to the right to fit their text.
      EXPECT_EQ(w->pos(), expected.topLeft());
      EXPECT_EQ(w->height(), expected.height());
      EXPECT_GE(w->width(), expected.width());
      // A widened control may grow only as far as its own size hint, never wider.
      if (w->width() > expected.width()) {
        EXPECT_LE(w->width(), w->sizeHint().width());
      }
      if (!c.text.empty()) {
        EXPECT_EQ(DisplayedText(w).toStdString(), c.text);
      }
    }
    dialog.DestroyWindow();
  }
}

// Opens the protected parts of the data update dialog to the tests.
class ProbeEluDlg : public CQelEluDlg {
 public:
  ProbeEluDlg() : CQelEluDlg(nullptr) {}
  using CQelEluDlg::CheckList;
  using CQelEluDlg::StatusHotRect;
  std::vector<Point> downs;
  std::vector<Point> ups;

 protected:
  // The point is recorded as the dialog receives it, then passed to the base handler so the dialog
  // still acts on the click.
  void OnLButtonDown(Point point) override {
    downs.push_back(point);
    CQelEluDlg::OnLButtonDown(point);
  }
  void OnLButtonUp(Point point) override {
    ups.push_back(point);
    CQelEluDlg::OnLButtonUp(point);
  }
};

class EluDlgQtTest : public ::testing::Test {
 protected:
  test::SandboxHome home;
  // Each test gets a fresh sandbox home and a fresh dialog; the home is declared first, so it
  // exists before the dialog is built.
  ProbeEluDlg dialog;
};

TEST_F(EluDlgQtTest, DisabledRowRefusesTheUsersTick) {
  ASSERT_TRUE(dialog.Create());
  dialog.CheckList.AddString("enabled row");
  dialog.CheckList.AddString("disabled row");
  dialog.CheckList.Enable(0, true);
  dialog.CheckList.Enable(1, false);
  auto* list = qobject_cast<QListWidget*>(QtWindow(dialog).ControlWidget(30009));
  ASSERT_NE(list, nullptr);
  QApplication::processEvents();
  for (int row : {0, 1}) {
    const QRect rect = list->visualItemRect(list->item(row));
    const int indicator = list->style()->pixelMetric(QStyle::PM_IndicatorWidth);
    // The click is aimed at the tick box, inside the indicator at the row's left edge. For
    // example, with an indicator 16 pixels wide and the row starting at x 0, the click lands at x
    // 12, on the row's vertical centre.
    const QPoint onBox(rect.left() + indicator / 2 + 4, rect.center().y());
    Click(list->viewport(), onBox);
  }
  EXPECT_EQ(dialog.CheckList.GetCheck(0), 1);  // the click does tick an enabled row
  EXPECT_EQ(dialog.CheckList.GetCheck(1), 0);
  // The refusal applies only to the user's clicks: a tick set by the program on a disabled row is
  // kept.
  dialog.CheckList.SetCheck(1, 1);  // the program still can
  EXPECT_EQ(dialog.CheckList.GetCheck(1), 1);
}

TEST_F(EluDlgQtTest, ClickOnStatusTextReachesTheDialog) {
  // The click scans: from a catalogue file, so no message box waits.
  CRegistry::Write("Cvoelu", "UpdateViaNet", 0, 0);
  CRegistry::Write("Cvoelu", "UpdateFile",
                   home.WriteFile("cat/update.ini",
                                  "[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\nSECTION1=Nova\n"
                                  "[Nova]\nNAME=新星\nFILE=DERAVE7:star\\nova.dat\nDATA=nova.dat\n"
                                  "SIZE=10\nDATE=2026/12/04\n"));
  ASSERT_TRUE(dialog.Create());
  QWidget* status = QtWindow(dialog).ControlWidget(30011);
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->font().underline());
  const QPoint inside(3, status->height() / 2);
  Click(status, inside);
  // The dialog's handlers must receive the point in the coordinates of the status control's
  // parent, not the status control's own.
  const QPoint expected = status->mapToParent(inside);
  ASSERT_EQ(dialog.downs.size(), 1u);
  ASSERT_EQ(dialog.ups.size(), 1u);
  EXPECT_EQ(dialog.downs[0], (Point{expected.x(), expected.y()}));
  EXPECT_EQ(dialog.ups[0], (Point{expected.x(), expected.y()}));
  const int textWidth =
      status->fontMetrics().horizontalAdvance(QString::fromStdString(ui::LoadString(30159)));
  // The clickable area ends where the text of string 30159 ends, not at the right edge of the
  // control.
  EXPECT_EQ(dialog.StatusHotRect.right, status->x() + textWidth);
  // After the scan, the status line shows string 30169 instead of its starting text.
  EXPECT_EQ(status->property("text").toString().toStdString(), ui::LoadString(30169));  // scanned
}

TEST_F(EluDlgQtTest, Screenshots) {
  ASSERT_TRUE(dialog.Create());
  const char* rows[] = {"彗星軌道要素                    42KB  (2026/11/30)",
                        "小惑星軌道要素                 912KB  (2026/11/28)",
                        "人工衛星データ                  65KB  (2026/12/01)",
                        "新星・超新星データ               3KB  (2026/10/15)"};
  for (const char* row : rows) dialog.CheckList.AddString(row);
  dialog.CheckList.SetCheck(0, 1);
  dialog.CheckList.SetCheck(2, 1);
  // Row 3 is disabled so that the screenshot captures the greyed look of a refused row next to
  // ticked and unticked ones.
  dialog.CheckList.Enable(3, false);
  SaveScreenshot(dialog, "30102-data-update");

  struct Prompt {
    int id;
    StockIcon icon;
    const char* name;
  } prompts[] = {{30103, StockIcon::Information, "30103-check-on-boot"},
                 {30104, StockIcon::Warning, "30104-fail-on-boot"},
                 {30241, StockIcon::ModuleIcon, "30241-check-updater"},
                 {30101, StockIcon::None, "30101-network-settings"}};
  for (const Prompt& p : prompts) {
    SCOPED_TRACE(p.name);
    Dialog prompt(p.id);
    ASSERT_TRUE(prompt.Create());
    prompt.Window()->SetIcon(30020, p.icon, 30018);
    // Only the settings dialog is given sample proxy values and a ticked box, so its screenshot
    // shows a filled-in form.
    if (p.id == 30101) {
      prompt.SetItemText(31007, LoadString(30187));
      prompt.SetItemText(31002, "localhost");
      prompt.SetItemText(31004, "3128");
      prompt.CheckItem(30037, true);
      // QRgb packs alpha into the top byte; the mask keeps only the red, green and blue bytes.
      prompt.Window()->SetBackgroundColor(
          31007, QApplication::palette().color(QPalette::Button).rgb() & 0xFFFFFF);
    }
    SaveScreenshot(prompt, p.name);
    prompt.DestroyWindow();
  }
}

}  // namespace
}  // namespace devidu::ui::qt
