// What a back end is asked to show as a message box.
#pragma once

#include <string>

#include "devidu/Export.h"
#include "devidu/ui/UserFeedback.h"

namespace devidu::ui {

struct DEVIDU_EXPORT MessageBoxRequest {
  int stringId = 0;  // 0 for a text that is not in the string table
  std::string title;
  std::string text;  // already formatted
  Icon icon = Icon::None;
  Buttons buttons = Buttons::Ok;
};

}  // namespace devidu::ui
