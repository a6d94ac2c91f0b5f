// Stand-in of the host's themed progress bar.
#pragma once

#include "devidu/ui/ProgressControl.h"

namespace devidu {

class CCvoProgressCtrl : public ui::ProgressControl {};

}  // namespace devidu
