// Stand-in of the host's bitmap button: a button drawn with four bitmaps,
// one per state.
#pragma once

#include "devidu/Export.h"
#include "devidu/ui/ButtonControl.h"

namespace devidu {

class DEVIDU_EXPORT CCvoBitmapButton : public ui::ButtonControl {
 public:
  // Loads the bitmaps named by the button's window text followed by U (up),
  // D (down), F (focused) and X (disabled). False when one is missing.
  bool AutoLoad();
};

}  // namespace devidu
