// A small picture held in memory (button bitmaps, icons): rows of 32-bit
// 0xAARRGGBB pixels, top row first.
#pragma once

#include <cstdint>
#include <vector>

#include "devidu/Export.h"

namespace devidu::ui {

struct DEVIDU_EXPORT Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  bool IsNull() const { return width <= 0 || height <= 0; }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

}  // namespace devidu::ui
