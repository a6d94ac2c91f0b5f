// Stand-in of the host's themed group box.
#pragma once

#include "devidu/ui/Control.h"

namespace devidu {

class CCvoGroupBox : public ui::Control {};

}  // namespace devidu
