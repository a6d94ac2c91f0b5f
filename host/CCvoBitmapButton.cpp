/*
 * Derives a bitmap button's four state-image names from its window text and loads them.
 */
#include "devidu/host/CCvoBitmapButton.h"

#include <array>
#include <string>

namespace devidu {

bool CCvoBitmapButton::AutoLoad() {
  const std::string base = Text();
  return SetBitmaps(std::array<std::string, 4>{base + "U", base + "D", base + "F", base + "X"});
}

}  // namespace devidu
