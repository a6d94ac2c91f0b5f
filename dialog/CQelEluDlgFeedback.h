// The data update dialog's ui::UserFeedback: message boxes of the current
// back end, the dialog's status line 30011, its progress bar 31004 and its
// message pump.
#pragma once

#include "devidu/ui/MessageBoxFeedback.h"

namespace devidu {

class CQelEluDlg;

class CQelEluDlgFeedback : public ui::MessageBoxFeedback {
 public:
  explicit CQelEluDlgFeedback(CQelEluDlg& dialog) : dialog_(dialog) {}

  void SetStatus(int stringId) override;
  void EnableProgress(bool enable) override;
  void SetProgressRange(int low, int high) override;
  void SetProgress(int position) override;
  void Pump() override;

 private:
  CQelEluDlg& dialog_;
};

}  // namespace devidu
