#include "dialog/CQelEluDlgFeedback.h"

#include "dialog/CQelEluDlg.h"
#include "ui/MessageBox.h"

namespace devidu {

ui::Answer CQelEluDlgFeedback::ShowMessage(int stringId, ui::Icon icon, ui::Buttons buttons,
                                           const std::vector<std::string>& args) {
  return ui::MessageBoxForId(stringId, icon, buttons, args);
}

ui::Answer CQelEluDlgFeedback::ShowText(const std::string& text, ui::Icon icon,
                                        ui::Buttons buttons) {
  return ui::MessageBoxForText(text, icon, buttons);
}

void CQelEluDlgFeedback::SetStatus(int stringId) {
  dialog_.DisplayMessage(CQelEluDlg::kStatusLine, stringId);
}

void CQelEluDlgFeedback::EnableProgress(bool enable) { dialog_.Progress.Enable(enable); }

void CQelEluDlgFeedback::SetProgressRange(int low, int high) {
  dialog_.Progress.SetRange(low, high);
}

void CQelEluDlgFeedback::SetProgress(int position) { dialog_.Progress.SetPos(position); }

void CQelEluDlgFeedback::Pump() { dialog_.DispatchWindowsMessage(); }

}  // namespace devidu
