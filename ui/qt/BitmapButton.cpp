/*
 * Draws a push button from bitmaps. SetBitmaps stores the four images and schedules a repaint.
 * paintEvent picks the image for the current state, and keeps the plain push-button face until
 * bitmaps are set.
 */
#include "devidu/ui/qt/BitmapButton.h"

#include <QPainter>

namespace devidu::ui::qt {

void BitmapButton::SetBitmaps(const std::array<QImage, 4>& bitmaps) {
  bitmaps_ = bitmaps;
  hasBitmaps_ = true;
  update();
}

void BitmapButton::paintEvent(QPaintEvent* event) {
  if (!hasBitmaps_) {
    QPushButton::paintEvent(event);
    return;
  }
  // Disabled wins over pressed, and pressed over focused: index 3, 1 or 2, else 0 for up.
  const int state = !isEnabled() ? 3 : isDown() ? 1 : hasFocus() ? 2 : 0;
  const QImage& image = bitmaps_[static_cast<std::size_t>(state)];
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Drawn at its own size when it fits, else scaled down whole, centred.
  QSize size = image.size();
  if (size.width() > width() || size.height() > height()) {
    size.scale(this->size(), Qt::KeepAspectRatio);
  }
  // A 40×20 image in a 30×30 button scales to 30×15 and is drawn at (0, 7).
  const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
  painter.drawImage(target, image);
}

}  // namespace devidu::ui::qt
