// Small value types of the dialog framework: points and rectangles in pixels
// (or in dialog units where a name says so), and character ranges of a text
// control in UTF-16 code units.
#pragma once

#include "devidu/Export.h"

namespace devidu::ui {

struct DEVIDU_EXPORT Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct DEVIDU_EXPORT Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

// Left/top inclusive, right/bottom exclusive, as the platform's rectangles.
struct DEVIDU_EXPORT Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  // Edges included on all four sides (the status line's hot area wants this).
  bool ContainsInclusive(Point p) const {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
  }
  bool operator==(const Rect&) const = default;
};

// A range of characters [min, max) in UTF-16 code units; min == max is a caret.
struct DEVIDU_EXPORT CharRange {
  long min = 0;
  long max = 0;
  bool operator==(const CharRange&) const = default;
};

// The dialog base units in pixels: average character width and line height
// of the dialog's font. One dialog unit is base.x/4 pixels across and
// base.y/8 pixels down.
struct DEVIDU_EXPORT BaseUnits {
  int x = 0;
  int y = 0;
};

// Dialog units to pixels by the usual rule, rounding to nearest.
inline Rect DialogUnitsToPixels(const Rect& du, BaseUnits base) {
  auto mulDiv = [](int v, int num, int den) {
    long long p = static_cast<long long>(v) * num;
    return static_cast<int>(p >= 0 ? (p + den / 2) / den : (p - den / 2) / den);
  };
  return Rect{mulDiv(du.left, base.x, 4), mulDiv(du.top, base.y, 8), mulDiv(du.right, base.x, 4),
              mulDiv(du.bottom, base.y, 8)};
}

}  // namespace devidu::ui
