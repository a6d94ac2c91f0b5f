/*
 * Builds the dark look's palette and tells whether a palette is dark. DarkPalette gives the
 * Active, Inactive and Disabled groups the same greys, greys only the Disabled group's text, then
 * overrides two Disabled roles. IsDark judges a palette by its Base colour alone.
 */
#include "devidu/ui/qt/DarkPalette.h"

namespace devidu::ui::qt {
namespace {

constexpr QRgb kWindow = 0x323336;
constexpr QRgb kPane = 0x282828;
constexpr QRgb kButton = 0x3C3F45;
constexpr QRgb kText = 0xE8EAED;
constexpr QRgb kDisabledText = 0x8A8D93;
constexpr QRgb kHighlight = 0x2F7FD8;
constexpr QRgb kLink = 0x8AB4F8;
// A threshold on QColor lightness (0 to 255): kPane's 0x282828 has lightness 40, so DarkPalette's
// result counts as dark.
constexpr int kDarkLightness = 128;

}  // namespace

QPalette DarkPalette() {
  QPalette p;
  const QColor window(kWindow), pane(kPane), button(kButton), text(kText);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(group, QPalette::Window, window);
    p.setColor(group, QPalette::Base, pane);
    p.setColor(group, QPalette::AlternateBase, window);
    p.setColor(group, QPalette::Button, button);
    p.setColor(group, QPalette::Light, button.lighter(135));
    p.setColor(group, QPalette::Midlight, button.lighter(115));
    p.setColor(group, QPalette::Mid, window.darker(130));
    p.setColor(group, QPalette::Dark, window.darker(160));
    p.setColor(group, QPalette::Shadow, QColor(0x121212));
    p.setColor(group, QPalette::Highlight, QColor(kHighlight));
    p.setColor(group, QPalette::HighlightedText, Qt::white);
    p.setColor(group, QPalette::Link, QColor(kLink));
    p.setColor(group, QPalette::LinkVisited, QColor(kLink).darker(115));
    p.setColor(group, QPalette::ToolTipBase, button);
    p.setColor(group, QPalette::ToolTipText, text);
    p.setColor(group, QPalette::PlaceholderText, QColor(kDisabledText));
    p.setColor(group, QPalette::BrightText, QColor(0xFF8A80));
    // Only the Disabled group takes the grey, for window, view and button text alike.
    const QColor foreground = group == QPalette::Disabled ? QColor(kDisabledText) : text;
    p.setColor(group, QPalette::WindowText, foreground);
    p.setColor(group, QPalette::Text, foreground);
    p.setColor(group, QPalette::ButtonText, foreground);
  }
  // These must follow the loop, which would otherwise overwrite them with the button grey.
  p.setColor(QPalette::Disabled, QPalette::Button, window);
  p.setColor(QPalette::Disabled, QPalette::Highlight, button);
  return p;
}

bool IsDark(const QPalette& palette) {
  // Reads Base in the palette's current group.
  return palette.color(QPalette::Base).lightness() < kDarkLightness;
}

}  // namespace devidu::ui::qt
