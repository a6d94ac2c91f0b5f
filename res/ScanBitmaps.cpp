/*
 * Draws the Scan button's bitmaps with Painter at one pixel per unit and registers them by name. A
 * name is a look's prefix followed by a state letter. DrawScanBitmap matches the name against both
 * looks and all four states. InstallScanBitmaps builds the same eight names, so every registered
 * image comes from that lookup.
 */
#include "devidu/res/ScanBitmaps.h"

#include <array>
#include <cstdint>

#include "devidu/res/Painter.h"
#include "devidu/res/ResourceIds.h"
#include "devidu/ui/Resources.h"

namespace devidu::res {
namespace {

// A magnifying glass on a small rounded key. The pressed state is darker
// with the glass moved down-right by a pixel; the focused state has an
// accent rim; the disabled state greys the glass.
struct Look {
  std::uint32_t face;
  std::uint32_t pressedFace;
  std::uint32_t rim;
  std::uint32_t glyph;
  std::uint32_t disabledGlyph;
};

constexpr Look kDark{0xFF3C3F45, 0xFF26282C, 0xFF62666E, 0xFFE8EAED, 0xFF6B6F76};
constexpr Look kLight{0xFFF6F6F6, 0xFFD9D9D9, 0xFF9C9C9C, 0xFF2A2A2A, 0xFFB0B0B0};
constexpr std::uint32_t kFocusRim = 0xFF2F7FD8;

ui::Image Draw(const Look& look, char state) {
  constexpr double kSize = kScanBitmapSize;
  Painter painter(kScanBitmapSize, kScanBitmapSize);
  const bool pressed = state == 'D';
  const bool focused = state == 'F';
  const bool disabled = state == 'X';
  // The rim colour fills the whole key, then the face covers all of it except a one-pixel border.
  auto outer = Painter::RoundedRect(0.5, 0.5, kSize - 0.5, kSize - 0.5, 3.0);
  auto inner = Painter::RoundedRect(1.5, 1.5, kSize - 1.5, kSize - 1.5, 2.2);
  painter.Fill(outer, focused ? kFocusRim : look.rim);
  painter.Fill(inner, pressed ? look.pressedFace : look.face);
  // The focused state adds a second one-pixel accent band just inside the rim, so its rim reads
  // two pixels wide.
  if (focused) painter.Fill(Painter::Minus(inner, Painter::RoundedRect(2.5, 2.5, kSize - 2.5, kSize - 2.5, 1.6)), kFocusRim);
  // Pressing moves the ring and the handle together, one unit down and one unit right.
  const double shift = pressed ? 1.0 : 0.0;
  const std::uint32_t glyph = disabled ? look.disabledGlyph : look.glyph;
  painter.Fill(Painter::Ring(7.3 + shift, 7.3 + shift, 3.3, 1.5), glyph);
  painter.Fill(Painter::Stroke(9.9 + shift, 9.9 + shift, 12.6 + shift, 12.6 + shift, 2.1), glyph);
  return painter.Take();
}

constexpr std::array<char, 4> kStates = {'U', 'D', 'F', 'X'};

}  // namespace

ui::Image DrawScanBitmap(const std::string& name) {
  const std::string dark = kScanBitmapDark;
  const std::string light = kScanBitmapLight;
  for (char state : kStates) {
    if (name == light + state) return Draw(kLight, state);
    if (name == dark + state) return Draw(kDark, state);
  }
  // Any other name, including one with an unknown state letter, gets an empty image.
  return {};
}

void InstallScanBitmaps() {
  for (const char* prefix : {kScanBitmapDark, kScanBitmapLight}) {
    for (char state : kStates) {
      const std::string name = std::string(prefix) + state;
      ui::Resources::AddBitmap(name, DrawScanBitmap(name));
    }
  }
}

}  // namespace devidu::res
