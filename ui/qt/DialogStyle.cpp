#include "devidu/ui/qt/DialogStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

#include "devidu/ui/qt/DarkPalette.h"

namespace devidu::ui::qt {
namespace {

// Gap between a radio button's or check box's mark and its text.
constexpr int kIndicatorSpacing = 3;
constexpr QRgb kDarkRim = 0x9A9DA3;
constexpr QRgb kDarkRimDisabled = 0x5C5F66;
// The styles' own outline of a mark is a faint shade of the window in the
// light look too; an unticked box must still read as a box.
constexpr QRgb kLightRim = 0x5F6368;
constexpr QRgb kLightRimDisabled = 0xB4B7BC;

}  // namespace

DialogStyle* DialogStyle::Instance() {
  static QPointer<DialogStyle> instance;
  if (!instance) {
    instance = new DialogStyle;
    instance->setParent(QCoreApplication::instance());
  }
  return instance;
}

int DialogStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                             const QWidget* widget) const {
  if (metric == PM_RadioButtonLabelSpacing || metric == PM_CheckBoxLabelSpacing) {
    return kIndicatorSpacing;
  }
  return QProxyStyle::pixelMetric(metric, option, widget);
}

void DialogStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
  QProxyStyle::drawPrimitive(element, option, painter, widget);
  const bool radio = element == PE_IndicatorRadioButton;
  if (!radio && element != PE_IndicatorCheckBox && element != PE_IndicatorItemViewItemCheck) return;
  const bool enabled = (option->state & State_Enabled) != 0;
  const QRgb colour = IsDark(option->palette) ? (enabled ? kDarkRim : kDarkRimDisabled)
                                              : (enabled ? kLightRim : kLightRimDisabled);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, radio);
  painter->setPen(QColor(colour));
  painter->setBrush(Qt::NoBrush);
  const QRectF rim = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
  if (radio) {
    painter->drawEllipse(rim);
  } else {
    painter->drawRect(rim);
  }
  painter->restore();
}

}  // namespace devidu::ui::qt
