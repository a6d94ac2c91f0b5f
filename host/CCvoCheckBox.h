// Stand-in of the host's themed check box.
#pragma once

#include "devidu/ui/ButtonControl.h"

namespace devidu {

class CCvoCheckBox : public ui::ButtonControl {};

}  // namespace devidu
