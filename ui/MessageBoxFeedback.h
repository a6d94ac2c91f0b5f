// User feedback through message boxes of the current back end and nothing
// else: for callers without a window of their own (the start-up and
// updater checks), which have no status line or progress bar to drive and
// do not pump messages while they wait. Dialogs with those controls derive
// from it and drive them.
//
// A box about a failure (OK only, any icon but Information) carries in its
// details part the causes reported (platform/Diagnostics.h) since the
// feedback was made, since its last box, or since RestartCauses, whichever
// came last, and then "log: PATH" when the host has named its log
// (SetLogPath). A box without causes, and every question or information,
// has no details part.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "devidu/Export.h"
#include "devidu/ui/UserFeedback.h"

namespace devidu::platform {
class DiagnosticCapture;
}

namespace devidu::ui {

class DEVIDU_EXPORT MessageBoxFeedback : public UserFeedback {
 public:
  MessageBoxFeedback();
  ~MessageBoxFeedback() override;
  MessageBoxFeedback(const MessageBoxFeedback&) = delete;
  MessageBoxFeedback& operator=(const MessageBoxFeedback&) = delete;

  // Where the host program logs the causes, named as the last line of a
  // failure box's details; empty (the default): no such line. For the whole
  // process; the module keeps no log of its own.
  static void SetLogPath(std::string path);
  static std::string LogPath();

  // Forgets the causes collected so far: a scan or an update run calls it as
  // it starts, so that its boxes tell only its own causes.
  void RestartCauses();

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

 private:
  // The details of a box with `icon` and `buttons`; restarts the causes.
  std::vector<std::string> TakeDetails(Icon icon, Buttons buttons);

  std::unique_ptr<platform::DiagnosticCapture> causes_;
};

}  // namespace devidu::ui
