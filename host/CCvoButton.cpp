/*
 * Attaches a themed button to its dialog and keeps its style, three colours and flag for whoever
 * draws it.
 */
#include "devidu/host/CCvoButton.h"

namespace devidu {

void CCvoButton::Attach(ui::Dialog& dialog, int id, int style, std::uint32_t faceColor,
                        std::uint32_t textColor, std::uint32_t frameColor, int flag) {
  ui::ButtonControl::Attach(dialog, id);
  style_ = style;
  faceColor_ = faceColor;
  textColor_ = textColor;
  frameColor_ = frameColor;
  flag_ = flag;
}

}  // namespace devidu
