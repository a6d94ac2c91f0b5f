// The application's style with two changes for the dialogs' radio buttons,
// check boxes and check-lists: the platform's narrower gap between a mark
// and its text, and a clear rim round the marks (light on a dark ground,
// dark on a light one), which the styles draw in a shade of the window
// that all but vanishes.
#pragma once

#include <QProxyStyle>

namespace devidu::ui::qt {

class DialogStyle : public QProxyStyle {
 public:
  // One for the program, owned by the application object.
  static DialogStyle* Instance();

  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

}  // namespace devidu::ui::qt
