/*
 * Routes the update dialog's feedback: message boxes go through the base class, with exclamation
 * ones remembered for TakeLastFailure, while status, progress and pumping act on the dialog's
 * status line, progress bar and pump.
 */
#include "devidu/dialog/CQelEluDlgFeedback.h"

#include "devidu/dialog/CQelEluDlg.h"

namespace devidu {

ui::Answer CQelEluDlgFeedback::ShowMessage(int stringId, ui::Icon icon, ui::Buttons buttons,
                                           const std::vector<std::string>& args) {
  // Only the exclamation icon counts as a failure; a later one overwrites an earlier id.
  if (icon == ui::Icon::Exclamation) lastFailure_ = stringId;
  return ui::MessageBoxFeedback::ShowMessage(stringId, icon, buttons, args);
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
