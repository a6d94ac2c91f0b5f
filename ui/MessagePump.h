// The non-blocking message pump: long operations call it between steps so
// the windows repaint and the user can act.
#pragma once

namespace devidu::ui {

// Runs every pending window message of the current back end; returns at
// once when none is pending.
void PumpMessages();

}  // namespace devidu::ui
