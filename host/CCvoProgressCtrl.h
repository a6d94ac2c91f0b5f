// Stand-in of the host's themed progress bar.
#pragma once

#include "ui/ProgressControl.h"

namespace devidu {

class CCvoProgressCtrl : public ui::ProgressControl {};

}  // namespace devidu
