// Registration of the module's resources with the dialog framework: the
// string table, the five dialog templates, the Scan-button bitmaps and the
// module icon. Programs call InstallResources once at start; the module's
// dialogs call it too, so it may be called any number of times.
#pragma once

#include "devidu/Export.h"

namespace devidu::res {

DEVIDU_EXPORT void InstallResources();

}  // namespace devidu::res
