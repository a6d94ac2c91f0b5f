// The notification a rich edit sends when the mouse acts on a link.
#pragma once

#include "devidu/Export.h"
#include "devidu/ui/Geometry.h"

namespace devidu::ui {

enum class MouseMessage { LButtonDown, LButtonUp, MouseMove, Other };

struct DEVIDU_EXPORT LinkEvent {
  int controlId = 0;
  MouseMessage message = MouseMessage::Other;
  CharRange range;  // the link's characters, UTF-16 code units
};

}  // namespace devidu::ui
