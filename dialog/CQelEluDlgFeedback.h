// The data update dialog's ui::UserFeedback: message boxes of the current
// back end, the dialog's status line 30011, its progress bar 31004 and its
// message pump.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "devidu/Export.h"
#include "devidu/ui/MessageBoxFeedback.h"

namespace devidu {

class CQelEluDlg;

class DEVIDU_EXPORT CQelEluDlgFeedback : public ui::MessageBoxFeedback {
 public:
  explicit CQelEluDlgFeedback(CQelEluDlg& dialog) : dialog_(dialog) {}

  // Failures (the exclamation icon) are remembered for the dialog's result.
  ui::Answer ShowMessage(int stringId, ui::Icon icon, ui::Buttons buttons,
                         const std::vector<std::string>& args = {}) override;
  void SetStatus(int stringId) override;
  void EnableProgress(bool enable) override;
  void SetProgressRange(int low, int high) override;
  void SetProgress(int position) override;
  void Pump() override;

 private:
  CQelEluDlg& dialog_;
  int lastFailure_ = 0;

 public:
  // The failure message shown since the last call, 0 when none; clears it.
  int TakeLastFailure() { return std::exchange(lastFailure_, 0); }
};

}  // namespace devidu
