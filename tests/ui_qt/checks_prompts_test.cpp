// The three prompts on the Qt back end (offscreen): their icon and focus
// inside the real modal loop, the box and the closing button as a user
// clicks them, and a PNG of each under <build>/screenshots/.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <memory>

#include "devidu/checks/CCheckOnBootDlg.h"
#include "devidu/checks/CCheckUpdaterDlg.h"
#include "devidu/checks/CFailOnBootDlg.h"
#include "tests/support/SandboxHome.h"
#include "devidu/ui/Backend.h"
#include "devidu/ui/qt/QtBackend.h"
#include "devidu/ui/qt/QtDialogWindow.h"

namespace devidu {
namespace {

using ui::qt::QtDialogWindow;

class PromptsQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The Qt back end is installed for the whole program by the suite's
    // environment.
    ASSERT_NE(dynamic_cast<ui::qt::QtBackend*>(&ui::CurrentBackend()), nullptr);
  }

  // Runs `prompt` modally; `act` runs inside its loop with its window.
  int RunModal(PromptDialog& prompt, const std::function<void(QtDialogWindow&)>& act) {
    bool acted = false;
    QTimer::singleShot(0, [&] {
      acted = true;
      act(dynamic_cast<QtDialogWindow&>(*prompt.Window()));
    });
    const int result = prompt.DoModal();
    EXPECT_TRUE(acted);
    return result;
  }

  static void Click(QtDialogWindow& window, int id) {
    auto* button = qobject_cast<QAbstractButton*>(window.ControlWidget(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
  }

  static void SaveScreenshot(QtDialogWindow& window, const std::string& name) {
    const QString folder = QStringLiteral(DEVIDU_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    QApplication::processEvents();
    const QString path = folder + "/" + QString::fromStdString(name) + ".png";
    EXPECT_TRUE(window.Widget()->grab().save(path)) << path.toStdString();
  }

  test::SandboxHome home;
};

TEST_F(PromptsQtTest, OpenWithIconAndFocusAndCloseByButton) {
  struct Case {
    const char* screenshot;
    std::function<std::unique_ptr<PromptDialog>()> make;
    int focus;
    int boxClicks;
    int button;
    int result;
    int updMsg;
  } cases[] = {
      {"checks-30103-check-on-boot", [] { return std::make_unique<CCheckOnBootDlg>(); }, 30018, 0,
       30018, 6, 1},
      {"checks-30104-fail-on-boot", [] { return std::make_unique<CFailOnBootDlg>(); }, 30017, 1, 1,
       1, 0},
      {"checks-30241-check-updater", [] { return std::make_unique<CCheckUpdaterDlg>(); }, 30018, 1,
       30019, 7, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screenshot);
    auto prompt = c.make();
    const int result = RunModal(*prompt, [&](QtDialogWindow& window) {
      auto* icon = qobject_cast<QLabel*>(window.ControlWidget(30020));
      ASSERT_NE(icon, nullptr);
      EXPECT_FALSE(icon->pixmap().isNull());
      EXPECT_EQ(window.Widget()->focusWidget(), window.ControlWidget(c.focus));
      SaveScreenshot(window, c.screenshot);
      for (int i = 0; i < c.boxClicks; ++i) Click(window, 30017);
      Click(window, c.button);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(prompt->GetUpdMsg(), c.updMsg);
  }
}

}  // namespace
}  // namespace devidu
