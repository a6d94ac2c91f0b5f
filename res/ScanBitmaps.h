// The Scan button's eight bitmaps (17×17): SCANU, SCAND, SCANF, SCANX for
// the dark look and SCANSU, SCANSD, SCANSF, SCANSX for the light look.
#pragma once

#include <string>

#include "devidu/ui/Image.h"

namespace devidu::res {

inline constexpr int kScanBitmapSize = 17;

// `name` is one of the eight names; a null image for any other.
ui::Image DrawScanBitmap(const std::string& name);
// Registers all eight with ui::Resources.
void InstallScanBitmaps();

}  // namespace devidu::res
