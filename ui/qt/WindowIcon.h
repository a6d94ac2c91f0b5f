// The icon every window of the program carries: the picture Resources
// holds for windows, at the sizes desktops ask for.
#pragma once

#include <QIcon>

namespace devidu::ui::qt {

// Sizes of the icon, in pixels; the icon files installed for the desktop
// have the same sizes.
inline constexpr int kWindowIconSizes[] = {16, 32, 48, 64, 128, 256};

// The program's icon; a null icon when no resources set one.
QIcon WindowIcon();
// Makes it the application's icon (so dialogs, message boxes and file
// dialogs carry it) once resources offer one.
void ApplyWindowIcon();

}  // namespace devidu::ui::qt
