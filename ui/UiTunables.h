// Tunables of the dialog framework.
#pragma once

namespace devidu::ui {

// Headless back end: a made-up font whose half-width characters are 8
// pixels wide and whose full-width characters are 16, 16 pixels high. The
// dialog base units are therefore 8 by 16.
inline constexpr int kHeadlessBaseUnitX = 8;
inline constexpr int kHeadlessBaseUnitY = 16;
inline constexpr int kHeadlessHalfWidth = 8;
inline constexpr int kHeadlessFullWidth = 16;
inline constexpr int kHeadlessRowHeight = 18;

// Progress bars start with this range, as the platform's do.
inline constexpr int kDefaultProgressLow = 0;
inline constexpr int kDefaultProgressHigh = 100;

}  // namespace devidu::ui
