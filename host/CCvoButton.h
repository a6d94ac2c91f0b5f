// Stand-in of the host's themed push button. The host's button takes a
// style and three colours (face, text, frame) and a flag when it is
// attached; the stand-in keeps them for whoever draws it.
#pragma once

#include <cstdint>

#include "devidu/Export.h"
#include "devidu/ui/ButtonControl.h"

namespace devidu {

class DEVIDU_EXPORT CCvoButton : public ui::ButtonControl {
 public:
  using ui::ButtonControl::Attach;
  void Attach(ui::Dialog& dialog, int id, int style, std::uint32_t faceColor,
              std::uint32_t textColor, std::uint32_t frameColor, int flag);

  int Style() const { return style_; }
  std::uint32_t FaceColor() const { return faceColor_; }
  std::uint32_t TextColor() const { return textColor_; }
  std::uint32_t FrameColor() const { return frameColor_; }
  int Flag() const { return flag_; }

 private:
  int style_ = 0;
  std::uint32_t faceColor_ = 0;
  std::uint32_t textColor_ = 0;
  std::uint32_t frameColor_ = 0;
  int flag_ = 0;
};

}  // namespace devidu
