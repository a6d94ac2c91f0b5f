// The module's icon 30018: a ringed planet under a star, with a green
// update arrow.
#pragma once

#include "ui/Image.h"

namespace devidu::res {

inline constexpr int kModuleIconSize = 32;

ui::Image DrawModuleIcon();
void InstallModuleIcon();

}  // namespace devidu::res
