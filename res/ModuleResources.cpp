/*
 * Registers the strings, dialog templates, Scan bitmaps and icon in that order, once only, even
 * when several threads call InstallResources together.
 */
#include "devidu/res/ModuleResources.h"

#include <mutex>

#include "devidu/res/DialogTemplates.h"
#include "devidu/res/ModuleIcon.h"
#include "devidu/res/ScanBitmaps.h"
#include "devidu/res/StringTable.h"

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
