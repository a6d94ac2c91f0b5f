/*
 * Holds what the prompts share: the constructor maps the box's clicks and OnInitDialog puts the
 * icon in. Closing buttons go through InvertAndEnd, which flips the flag and ends the dialog.
 */
#include "devidu/checks/PromptDialog.h"

#include "devidu/res/ModuleResources.h"

namespace devidu {

PromptDialog::PromptDialog(int templateId, ui::Dialog* parent, ui::StockIcon icon, int iconResource)
    : ui::Dialog(templateId, parent), icon_(icon), iconResource_(iconResource) {
  // The templates and the module icon must be known before DoModal.
  res::InstallResources();
  MapClicked(kCheckShowMessage, [this] { OnBnClickedCheckShowMessage(); });
}

bool PromptDialog::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  Window()->SetIcon(kIcon, icon_, iconResource_);
  return true;
}

void PromptDialog::OnBnClickedCheckShowMessage() {
  // The box is read after the click, so the flag matches its new state.
  updMsg_ = IsItemChecked(kCheckShowMessage) ? 1 : 0;
}

void PromptDialog::InvertAndEnd(int result) {
  updMsg_ = updMsg_ == 0 ? 1 : 0;
  EndDialog(result);
}

}  // namespace devidu
