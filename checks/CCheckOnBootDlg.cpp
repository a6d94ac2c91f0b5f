/*
 * Builds the start-up data prompt with the system's information icon.
 */
#include "devidu/checks/CCheckOnBootDlg.h"

namespace devidu {

CCheckOnBootDlg::CCheckOnBootDlg(ui::Dialog* parent)
    : YesNoPromptDialog(kTemplateId, parent, ui::StockIcon::Information) {}

}  // namespace devidu
