// The two looks on the Qt back end: disabled text clearly dimmer than
// enabled text (its contrast to the ground at most half), unticked check
// boxes with a rim that stands out from the ground, and Qt's own texts in
// Japanese in a Japanese locale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <cmath>

#include "devidu/host/CCvoDialog.h"
#include "devidu/ui/qt/QtDialogWindow.h"
#include "devidu/ui/qt/QtTranslations.h"

namespace devidu {
namespace {

// Contrast ratio of two colours (1 to 21) by their relative luminance.
double Luminance(const QColor& c) {
  auto channel = [](double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A themed dialog of the module's, in the look the default theme gives it.
class LookDialog : public CCvoDialog {
 public:
  using CCvoDialog::CCvoDialog;

 protected:
  bool OnInitDialog() override {
    AttachControls();
    return true;
  }
};

QWidget* OpenLook(std::unique_ptr<LookDialog>& dialog, int templateId, int theme) {
  CCvoDialog::SetDefaultTheme(theme);
  dialog = std::make_unique<LookDialog>(templateId);
  CCvoDialog::SetDefaultTheme(1);
  if (!dialog->Create()) return nullptr;
  return dynamic_cast<ui::qt::QtDialogWindow&>(*dialog->Window()).Widget();
}

TEST(LookQtTest, DisabledTextIsClearlyDimmerInBothLooks) {
  struct Pair {
    QPalette::ColorRole text;
    QPalette::ColorRole ground;
    const char* name;
  } pairs[] = {{QPalette::WindowText, QPalette::Window, "labels"},
               {QPalette::Text, QPalette::Base, "lists and panes"},
               {QPalette::ButtonText, QPalette::Button, "buttons"}};
  for (int theme : {1, 0}) {
    std::unique_ptr<LookDialog> dialog;
    QWidget* window = OpenLook(dialog, 30102, theme);
    ASSERT_NE(window, nullptr);
    const QPalette palette = window->palette();
    for (const Pair& p : pairs) {
      SCOPED_TRACE(std::string(theme ? "light " : "dark ") + p.name);
      const double enabled = Contrast(palette.color(QPalette::Active, p.text),
                                      palette.color(QPalette::Active, p.ground));
      const double disabled = Contrast(palette.color(QPalette::Disabled, p.text),
                                       palette.color(QPalette::Disabled, p.ground));
      EXPECT_GE(enabled, 7.0);
      EXPECT_LE(disabled, enabled / 2);
      // Dimmer, yet still readable on the dark ground.
      if (theme == 0) EXPECT_GE(disabled, 3.0);
    }
    dialog->DestroyWindow();
  }
}

// The rim of an unticked check box against the window's ground: at least
// 3:1, the least contrast a control's outline needs to be seen.
TEST(LookQtTest, UntickedCheckBoxesShowTheirRim) {
  for (int theme : {1, 0}) {
    SCOPED_TRACE(theme ? "light" : "dark");
    std::unique_ptr<LookDialog> dialog;
    QWidget* window = OpenLook(dialog, 30103, theme);
    ASSERT_NE(window, nullptr);
    auto* box = qobject_cast<QCheckBox*>(
        dynamic_cast<ui::qt::QtDialogWindow&>(*dialog->Window()).ControlWidget(30017));
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(box->isChecked());
    QApplication::processEvents();
    const QImage image = box->grab().toImage();
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect mark = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    ASSERT_FALSE(mark.isEmpty());
    const QColor ground = window->palette().color(QPalette::Window);
    const qreal ratio = image.devicePixelRatio();
    double best = 1.0;
    for (int y = mark.top(); y <= mark.bottom(); ++y) {
      for (int x = mark.left(); x <= mark.right(); ++x) {
        best = std::max(best, Contrast(image.pixelColor(QPoint(x, y) * ratio), ground));
      }
    }
    EXPECT_GE(best, 3.0);
    dialog->DestroyWindow();
  }
}

TEST(LookQtTest, QtTextsAreJapaneseInAJapaneseLocale) {
  struct Case {
    QLocale locale;
    bool installed;
    const char* cancel;
  } cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), false, "Cancel"},
               {QLocale(QLocale::Japanese, QLocale::Japan), true, "キャンセル"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    ui::qt::RemoveQtTranslations();
    EXPECT_EQ(ui::qt::InstallQtTranslations(c.locale), c.installed);
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    EXPECT_EQ(
        buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')).toStdString(),
        c.cancel);
  }
  ui::qt::RemoveQtTranslations();
}

}  // namespace
}  // namespace devidu
