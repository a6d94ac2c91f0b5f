// The notification a rich edit sends when the mouse acts on a link.
#pragma once

#include "devidu/ui/Geometry.h"

namespace devidu::ui {

enum class MouseMessage { LButtonDown, LButtonUp, MouseMove, Other };

struct LinkEvent {
  int controlId = 0;
  MouseMessage message = MouseMessage::Other;
  CharRange range;  // the link's characters, UTF-16 code units
};

}  // namespace devidu::ui
