// Stand-in of the host's themed rich edit pane.
#pragma once

#include "devidu/ui/RichEditControl.h"

namespace devidu {

class CCvoRichEditCtrl : public ui::RichEditControl {};

}  // namespace devidu
