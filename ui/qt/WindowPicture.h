// A picture of a dialog's window as it shows on screen, for documentation
// and for programs that want one without a display (the offscreen
// platform renders windows all the same).
#pragma once

#include <string>

#include "devidu/Export.h"

namespace devidu::ui {
class DialogWindow;
}

namespace devidu::ui::qt {

// Saves the window of `window` (a Qt dialog window, shown) as a PNG at
// `path`, in device pixels (QT_SCALE_FACTOR applies); false when the
// window is not a Qt one or the file cannot be written.
DEVIDU_EXPORT bool SaveWindowPicture(DialogWindow& window, const std::string& path);

}  // namespace devidu::ui::qt
