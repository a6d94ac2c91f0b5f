// User feedback through message boxes of the current back end and nothing
// else: for callers without a window of their own (the start-up and
// updater checks), which have no status line or progress bar to drive and
// do not pump messages while they wait. Dialogs with those controls derive
// from it and drive them.
#pragma once

#include "devidu/Export.h"
#include "devidu/ui/UserFeedback.h"

namespace devidu::ui {

class DEVIDU_EXPORT MessageBoxFeedback : public UserFeedback {
 public:
  Answer ShowMessage(int stringId, Icon icon, Buttons buttons,
                     const std::vector<std::string>& args = {}) override;
  Answer ShowText(const std::string& text, Icon icon, Buttons buttons) override;
  // No status line, no progress bar, no pump: these do nothing.
  void SetStatus(int stringId) override;
  void EnableProgress(bool enable) override;
  void SetProgressRange(int low, int high) override;
  void SetProgress(int position) override;
  void Pump() override;
  // Handed to the current back end.
  void ShowRunProgress(const RunProgress& progress) override;
};

}  // namespace devidu::ui
