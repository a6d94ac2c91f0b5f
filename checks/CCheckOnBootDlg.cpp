#include "checks/CCheckOnBootDlg.h"

namespace devidu {

CCheckOnBootDlg::CCheckOnBootDlg(ui::Dialog* parent)
    : PromptDialog(kTemplateId, parent, ui::StockIcon::Information) {
  MapClicked(kYes, [this] { OnBnClickedButtonYes(); });
  MapClicked(kNo, [this] { OnBnClickedButtonNo(); });
}

bool CCheckOnBootDlg::OnInitDialog() {
  PromptDialog::OnInitDialog();
  // The box is the first tab stop, but the answer the prompt asks for is
  // Yes or No: Enter or Space on opening answers Yes.
  SetFocusItem(kYes);
  return false;
}

void CCheckOnBootDlg::OnBnClickedButtonYes() { InvertAndEnd(ui::kIdYes); }
void CCheckOnBootDlg::OnBnClickedButtonNo() { InvertAndEnd(ui::kIdNo); }

}  // namespace devidu
