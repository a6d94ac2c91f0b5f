// Pictures of the program's windows without a display, for `devidu gui
// --screenshot`.
#pragma once

#include <string>

namespace devidu::ui {
class Dialog;
}

namespace devidu::app {

// Makes the windows this process opens from now on draw offscreen, on a
// screen large enough for any of them at any scale factor (so a picture
// shows the window whole, as a large display would). Call before the
// windows' back end starts; false when that screen cannot be described.
bool UseOffscreenScreen();

// Opens `dialog` as it first appears, saves its window as a PNG at `path`
// and closes it; false when there is no window back end or the file cannot
// be written.
bool SaveDialogPicture(ui::Dialog& dialog, const std::string& path);

}  // namespace devidu::app
