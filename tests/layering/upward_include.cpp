// Compiled with the include tree of the platform layer alone: the platform
// layer's own header is found, the apply layer's (higher up) is not. The
// test passes only when the compiler stops at the second include.
#include "devidu/platform/Files.h"
#include "devidu/apply/UpdateRun.h"
