// A push button, radio button or check box.
#pragma once

#include <array>
#include <string>

#include "devidu/Export.h"
#include "devidu/ui/Control.h"

namespace devidu::ui {

class DEVIDU_EXPORT ButtonControl : public Control {
 public:
  void SetCheck(bool checked);
  bool GetCheck() const;
  // Four bitmaps of Resources for the up, down, focused and disabled states;
  // false when one of them is missing (the button then keeps its look).
  bool SetBitmaps(const std::array<std::string, 4>& names);
};

}  // namespace devidu::ui
