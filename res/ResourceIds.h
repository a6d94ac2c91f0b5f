// Numbers of the module's dialogs, controls, icon and Scan-button bitmaps.
#pragma once

namespace devidu::res {

// Dialogs.
inline constexpr int kDialogNetworkSettings = 30101;
inline constexpr int kDialogDataUpdate = 30102;
inline constexpr int kDialogCheckOnBoot = 30103;
inline constexpr int kDialogFailOnBoot = 30104;
inline constexpr int kDialogCheckUpdater = 30241;

// The module's icon (the updater prompt shows it).
inline constexpr int kIconModule = 30018;

// Names of the Scan button's bitmaps: the button's window text followed by
// one of the state letters U (up), D (down), F (focused), X (disabled).
inline constexpr const char* kScanBitmapDark = "SCAN";
inline constexpr const char* kScanBitmapLight = "SCANS";

}  // namespace devidu::res
