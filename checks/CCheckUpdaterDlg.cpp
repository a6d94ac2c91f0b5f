/*
 * Builds the updater prompt with the module's own icon resource.
 */
#include "devidu/checks/CCheckUpdaterDlg.h"

namespace devidu {

CCheckUpdaterDlg::CCheckUpdaterDlg(ui::Dialog* parent)
    : YesNoPromptDialog(kTemplateId, parent, ui::StockIcon::ModuleIcon, kModuleIcon) {}

}  // namespace devidu
