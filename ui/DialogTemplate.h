// Dialogs as data: every control with its id, kind, text, place in dialog
// units and styles. The module's resources register their templates with
// Resources; both back ends build windows from them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "devidu/Export.h"
#include "devidu/ui/ControlKind.h"
#include "devidu/ui/ControlStyle.h"
#include "devidu/ui/FontSpec.h"
#include "devidu/ui/Geometry.h"

namespace devidu::ui {

// Id of controls that no program addresses (labels).
inline constexpr int kStaticId = -1;

// How a control follows a resizable dialog (style::kThickFrame) that is
// larger than its layout: the share of the extra width and height by which
// it moves right and down, and by which it grows. All zero (a control the
// template names no growth for): it stays as laid out, at the top left.
struct Growth {
  double moveX = 0;
  double moveY = 0;
  double growX = 0;
  double growY = 0;
};

struct DEVIDU_EXPORT ControlTemplate {
  int id = kStaticId;
  ControlKind kind = ControlKind::Static;
  std::string text;
  int x = 0;  // dialog units
  int y = 0;
  int width = 0;
  int height = 0;
  style::Flags styles = 0;

  Rect DialogUnitRect() const { return Rect{x, y, x + width, y + height}; }
};

struct DEVIDU_EXPORT DialogTemplate {
  int id = 0;
  std::string title;
  int width = 0;  // dialog units
  int height = 0;
  FontSpec font;
  style::Flags styles = 0;
  std::vector<ControlTemplate> controls;  // in tab and creation order
  std::map<int, Growth> growth;           // by control id; resizable dialogs only

  const ControlTemplate* Find(int controlId) const {
    for (const auto& control : controls) {
      if (control.id == controlId) return &control;
    }
    return nullptr;
  }
  Growth GrowthOf(int controlId) const {
    const auto it = growth.find(controlId);
    return it == growth.end() ? Growth{} : it->second;
  }
};

}  // namespace devidu::ui
