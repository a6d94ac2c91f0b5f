// Stand-in of the host's themed edit box.
#pragma once

#include "devidu/ui/Control.h"

namespace devidu {

class CCvoEdit : public ui::Control {};

}  // namespace devidu
