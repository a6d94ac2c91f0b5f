// The module's icon: a ringed planet under a star, with a green update
// arrow. Resource 30018 holds it at 32×32; every window carries it at the
// sizes the desktop asks for, and the files under data/icons/ are this
// drawing at 16 to 256 pixels.
#pragma once

#include "devidu/ui/Image.h"

namespace devidu::res {

inline constexpr int kModuleIconSize = 32;

// The icon at size × size pixels (drawn on a 32-unit grid, scaled).
ui::Image DrawModuleIcon(int size = kModuleIconSize);
// Registers resource 30018 and the windows' icon.
void InstallModuleIcon();

}  // namespace devidu::res
