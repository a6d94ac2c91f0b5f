// The three prompts after the checks, driven on the headless back end: how
// they open (icon, focus, box clear) and what the closing button makes of
// the box in GetUpdMsg.
#include <gtest/gtest.h>

#include <memory>

#include "devidu/checks/CCheckOnBootDlg.h"
#include "devidu/checks/CCheckUpdaterDlg.h"
#include "devidu/checks/CFailOnBootDlg.h"
#include "tests/support/SandboxHome.h"
#include "devidu/ui/Backend.h"
#include "devidu/ui/HeadlessBackend.h"

namespace devidu {
namespace {

enum class Kind { OnBoot, FailOnBoot, Updater };

// A new prompt for every row, so no row starts with the box or result of an earlier one; the final
// nullptr is reached only for a value outside the enum.
std::unique_ptr<PromptDialog> Make(Kind kind) {
  switch (kind) {
    case Kind::OnBoot:
      return std::make_unique<CCheckOnBootDlg>();
    case Kind::FailOnBoot:
      return std::make_unique<CFailOnBootDlg>();
    case Kind::Updater:
      return std::make_unique<CCheckUpdaterDlg>();
  }
  return nullptr;
}

constexpr int kClose = 0;  // Escape / the close box instead of a button

class PromptsTest : public ::testing::Test {
 protected:
  // Each test routes its dialogs through the headless back end and detaches it afterwards, so
  // later tests do not drive this fixture's back end.
  void SetUp() override { ui::SetBackend(&backend); }
  void TearDown() override { ui::SetBackend(nullptr); }
  test::SandboxHome home;
  ui::HeadlessBackend backend;
};

// Each kind must open its own template with the icon in control 30020 (a stock icon, or for
// ModuleIcon a resource id), the expected control focused and box 30017 clear.
TEST_F(PromptsTest, OpenWithTheirIconAndFocus) {
  struct Case {
    Kind kind;
    int templateId;
    ui::StockIcon icon;
    int iconResource;
    int focus;
  } cases[] = {
      {Kind::OnBoot, 30103, ui::StockIcon::Information, 0, 30018},
      {Kind::FailOnBoot, 30104, ui::StockIcon::Warning, 0, 30017},
      {Kind::Updater, 30241, ui::StockIcon::ModuleIcon, 30018, 30018},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.templateId);
    auto prompt = Make(c.kind);
    EXPECT_EQ(prompt->TemplateId(), c.templateId);
    bool driven = false;
    // The driver runs while DoModal is open; `driven` proves the dialog was shown at all.
    backend.SetModalDriver([&](ui::HeadlessWindow& w) {
      driven = true;
      const ui::HeadlessControl* icon = w.Find(30020);
      ASSERT_NE(icon, nullptr);
      EXPECT_EQ(icon->icon, c.icon);
      if (c.icon == ui::StockIcon::ModuleIcon) {
        EXPECT_EQ(icon->iconResource, c.iconResource);
      }
      EXPECT_EQ(w.FocusId(), c.focus);
      EXPECT_FALSE(w.IsChecked(30017));
    });
    prompt->DoModal();
    EXPECT_TRUE(driven);
  }
}

// GetUpdMsg is 0 before the prompt opens; a button press stores the inverse of the box, so a box
// ticked twice is clear again and Yes gives 1, while one tick and Yes gives 0.
TEST_F(PromptsTest, ClosingButtonInvertsTheBoxIntoGetUpdMsg) {
  struct Case {
    const char* name;
    Kind kind;
    int boxClicks;
    int button;
    int result;
    int updMsg;
  } cases[] = {
      {"Yes, box clear", Kind::OnBoot, 0, 30018, 6, 1},
      {"box ticked, No", Kind::OnBoot, 1, 30019, 7, 0},
      {"box ticked and cleared, Yes", Kind::OnBoot, 2, 30018, 6, 1},
      {"box ticked, Yes", Kind::OnBoot, 1, 30018, 6, 0},
      {"fail: OK, box clear", Kind::FailOnBoot, 0, 1, 1, 1},
      {"fail: box ticked, OK", Kind::FailOnBoot, 1, 1, 1, 0},
      {"updater: Yes, box clear", Kind::Updater, 0, 30018, 6, 1},
      {"updater: box ticked, No", Kind::Updater, 1, 30019, 7, 0},
      // Closed without a button the flag is the box's state, not inverted.
      {"box ticked, closed", Kind::OnBoot, 1, kClose, 2, 1},
      {"fail: box clear, closed", Kind::FailOnBoot, 0, kClose, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto prompt = Make(c.kind);
    EXPECT_EQ(prompt->GetUpdMsg(), 0);
    backend.SetModalDriver([&](ui::HeadlessWindow& w) {
      for (int i = 0; i < c.boxClicks; ++i) EXPECT_TRUE(w.Click(30017));
      EXPECT_EQ(prompt->GetUpdMsg(), c.boxClicks % 2);  // follows the box while open
      if (c.button == kClose) {
        w.Close();
      } else {
        EXPECT_TRUE(w.Click(c.button));
      }
    });
    EXPECT_EQ(prompt->DoModal(), c.result);
    EXPECT_EQ(prompt->GetUpdMsg(), c.updMsg);
  }
}

}  // namespace
}  // namespace devidu
