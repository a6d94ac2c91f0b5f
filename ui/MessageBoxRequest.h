// What a back end is asked to show as a message box.
#pragma once

#include <string>
#include <vector>

#include "devidu/Export.h"
#include "devidu/ui/UserFeedback.h"

namespace devidu::ui {

struct DEVIDU_EXPORT MessageBoxRequest {
  int stringId = 0;  // 0 for a text that is not in the string table
  std::string title;
  std::string text;  // already formatted
  Icon icon = Icon::None;
  Buttons buttons = Buttons::Ok;
  // The box's "details" part, one line each: for a failure, what caused it
  // and where the causes are logged. Empty: the box has no such part.
  std::vector<std::string> details;
};

}  // namespace devidu::ui
