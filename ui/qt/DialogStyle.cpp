#include "ui/qt/DialogStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

#include "ui/qt/DarkPalette.h"

namespace devidu::ui::qt {
namespace {

// Gap between a radio button's or check box's mark and its text.
constexpr int kIndicatorSpacing = 3;
constexpr QRgb kDarkRim = 0x9A9DA3;
constexpr QRgb kDarkRimDisabled = 0x5C5F66;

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
  if (!IsDark(option->palette)) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, radio);
  painter->setPen(QColor((option->state & State_Enabled) ? kDarkRim : kDarkRimDisabled));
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
