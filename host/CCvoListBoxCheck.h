// Stand-in of the host's themed check-list (rows with a check mark and an enabled state; a disabled row refuses the user's tick).
#pragma once

#include "devidu/ui/CheckListControl.h"

namespace devidu {

class CCvoListBoxCheck : public ui::CheckListControl {};

}  // namespace devidu
