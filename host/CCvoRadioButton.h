// Stand-in of the host's themed radio button.
#pragma once

#include "devidu/ui/ButtonControl.h"

namespace devidu {

class CCvoRadioButton : public ui::ButtonControl {};

}  // namespace devidu
