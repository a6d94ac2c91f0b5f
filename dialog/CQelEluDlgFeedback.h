// The data update dialog's ui::UserFeedback: message boxes of the current
// back end, the dialog's status line 30011, its progress bar 31004 and its
// message pump.
#pragma once

#include "ui/UserFeedback.h"

namespace devidu {

class CQelEluDlg;

class CQelEluDlgFeedback : public ui::UserFeedback {
 public:
  explicit CQelEluDlgFeedback(CQelEluDlg& dialog) : dialog_(dialog) {}

  ui::Answer ShowMessage(int stringId, ui::Icon icon, ui::Buttons buttons,
                         const std::vector<std::string>& args = {}) override;
  ui::Answer ShowText(const std::string& text, ui::Icon icon, ui::Buttons buttons) override;
  void SetStatus(int stringId) override;
  void EnableProgress(bool enable) override;
  void SetProgressRange(int low, int high) override;
  void SetProgress(int position) override;
  void Pump() override;

 private:
  CQelEluDlg& dialog_;
};

}  // namespace devidu
