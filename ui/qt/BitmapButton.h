// A push button that, once given its four bitmaps (up, down, focused,
// disabled), draws the one of its state instead of the usual face.
#pragma once

#include <QImage>
#include <QPushButton>
#include <array>

namespace devidu::ui::qt {

class BitmapButton : public QPushButton {
 public:
  using QPushButton::QPushButton;
  void SetBitmaps(const std::array<QImage, 4>& bitmaps);
  bool HasBitmaps() const { return hasBitmaps_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::array<QImage, 4> bitmaps_;
  bool hasBitmaps_ = false;
};

}  // namespace devidu::ui::qt
