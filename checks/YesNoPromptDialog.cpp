/*
 * Adds Yes and No handlers on top of PromptDialog; each closes the prompt through InvertAndEnd
 * with its own modal result.
 */
#include "devidu/checks/YesNoPromptDialog.h"

namespace devidu {

YesNoPromptDialog::YesNoPromptDialog(int templateId, ui::Dialog* parent, ui::StockIcon icon,
                                     int iconResource)
    : PromptDialog(templateId, parent, icon, iconResource) {
  MapClicked(kYes, [this] { OnBnClickedButtonYes(); });
  MapClicked(kNo, [this] { OnBnClickedButtonNo(); });
}

bool YesNoPromptDialog::OnInitDialog() {
  PromptDialog::OnInitDialog();
  // Enter or Space on opening answers Yes.
  SetFocusItem(kYes);
  // False because the focus was already placed on Yes; true would move it to the box.
  return false;
}

void YesNoPromptDialog::OnBnClickedButtonYes() { InvertAndEnd(ui::kIdYes); }
void YesNoPromptDialog::OnBnClickedButtonNo() { InvertAndEnd(ui::kIdNo); }

}  // namespace devidu
