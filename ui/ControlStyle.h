// Style flags of dialogs and controls in a template. The values are ours;
// only their meaning follows the platform's dialog templates.
#pragma once

#include <cstdint>

namespace devidu::ui::style {

using Flags = std::uint32_t;

// Any control.
inline constexpr Flags kGroup = 1u << 0;     // starts a group (radio buttons, tab order)
inline constexpr Flags kTabStop = 1u << 1;
inline constexpr Flags kBorder = 1u << 2;
inline constexpr Flags kDisabled = 1u << 3;
inline constexpr Flags kVScroll = 1u << 4;
inline constexpr Flags kHScroll = 1u << 5;
// Statics.
inline constexpr Flags kCenter = 1u << 8;
inline constexpr Flags kNotify = 1u << 9;
// Edits and rich edits.
inline constexpr Flags kMultiLine = 1u << 10;
inline constexpr Flags kReadOnly = 1u << 11;
inline constexpr Flags kAutoVScroll = 1u << 12;
inline constexpr Flags kAutoHScroll = 1u << 13;
inline constexpr Flags kWantReturn = 1u << 14;
inline constexpr Flags kDisableNoScroll = 1u << 15;  // scroll bar always shown
// List boxes.
inline constexpr Flags kOwnerDrawFixed = 1u << 16;   // check-list rows
inline constexpr Flags kHasStrings = 1u << 17;
inline constexpr Flags kNoIntegralHeight = 1u << 18;

// Dialogs.
inline constexpr Flags kModalFrame = 1u << 24;
inline constexpr Flags kCaption = 1u << 25;
inline constexpr Flags kSysMenu = 1u << 26;
inline constexpr Flags kPopup = 1u << 27;
// A sizing border: the user may make the window larger than its layout;
// controls follow as their ControlTemplate::growth says.
inline constexpr Flags kThickFrame = 1u << 28;

}  // namespace devidu::ui::style
