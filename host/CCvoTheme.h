// Stand-in of the host's theme helper.
#pragma once

#include <string>

#include "devidu/Export.h"
#include "devidu/ui/Control.h"

namespace devidu {

class DEVIDU_EXPORT CCvoTheme {
 public:
  // With both names empty the control's visual styles are switched off (it
  // takes the classic flat look); any name switches them back on.
  static void SetWindowTheme(ui::Control& control, const std::string& subAppName,
                             const std::string& subIdList);
};

}  // namespace devidu
