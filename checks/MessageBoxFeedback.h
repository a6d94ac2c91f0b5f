// The user feedback of the start-up and updater checks: message boxes of
// the current back end and nothing else. The checks have no window of their
// own, so there is no status line or progress bar to drive, and they do not
// pump messages while they wait.
#pragma once

#include "ui/UserFeedback.h"

namespace devidu {

class MessageBoxFeedback : public ui::UserFeedback {
 public:
  ui::Answer ShowMessage(int stringId, ui::Icon icon, ui::Buttons buttons,
                         const std::vector<std::string>& args = {}) override;
  ui::Answer ShowText(const std::string& text, ui::Icon icon, ui::Buttons buttons) override;
  // No status line, no progress bar, no pump: these do nothing.
  void SetStatus(int stringId) override;
  void EnableProgress(bool enable) override;
  void SetProgressRange(int low, int high) override;
  void SetProgress(int position) override;
  void Pump() override;
};

}  // namespace devidu
