#include "devidu/dialog/CQelEluDlgFeedback.h"

#include "devidu/dialog/CQelEluDlg.h"

namespace devidu {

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
