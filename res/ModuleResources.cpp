#include "res/ModuleResources.h"

#include <mutex>

#include "res/DialogTemplates.h"
#include "res/ModuleIcon.h"
#include "res/ScanBitmaps.h"
#include "res/StringTable.h"

namespace devidu::res {

void InstallResources() {
  static std::once_flag once;
  std::call_once(once, [] {
    InstallStringTable();
    InstallDialogTemplates();
    InstallScanBitmaps();
    InstallModuleIcon();
  });
}

}  // namespace devidu::res
