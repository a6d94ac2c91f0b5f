// The non-blocking message pump: long operations call it between steps so
// the windows repaint and the user can act.
#pragma once

#include "devidu/Export.h"

namespace devidu::ui {

// Runs every pending window message of the current back end; returns at
// once when none is pending.
DEVIDU_EXPORT void PumpMessages();

}  // namespace devidu::ui
