#include "checks/CCheckUpdaterDlg.h"

namespace devidu {

CCheckUpdaterDlg::CCheckUpdaterDlg(ui::Dialog* parent)
    : PromptDialog(kTemplateId, parent, ui::StockIcon::ModuleIcon, kModuleIcon) {
  MapClicked(kYes, [this] { OnBnClickedButtonYes(); });
  MapClicked(kNo, [this] { OnBnClickedButtonNo(); });
}

bool CCheckUpdaterDlg::OnInitDialog() {
  PromptDialog::OnInitDialog();
  // As in the start-up prompt: the question is answered with Yes or No, so
  // Yes has the focus rather than the box before it.
  SetFocusItem(kYes);
  return false;
}

void CCheckUpdaterDlg::OnBnClickedButtonYes() { InvertAndEnd(ui::kIdYes); }
void CCheckUpdaterDlg::OnBnClickedButtonNo() { InvertAndEnd(ui::kIdNo); }

}  // namespace devidu
