// The palette of a dialog in the host's dark look: dark greys for the
// window, the panes and the buttons (the panes' grey is the settings
// pane's 0x282828, the buttons' that of the dark Scan bitmaps), light text,
// and disabled text that stays readable on them.
#pragma once

#include <QPalette>

namespace devidu::ui::qt {

QPalette DarkPalette();

// True for a palette whose panes are dark (text must be light on them).
bool IsDark(const QPalette& palette);

}  // namespace devidu::ui::qt
