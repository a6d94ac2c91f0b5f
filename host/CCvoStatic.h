// Stand-in of the host's themed static text.
#pragma once

#include "devidu/ui/Control.h"

namespace devidu {

class CCvoStatic : public ui::Control {};

}  // namespace devidu
