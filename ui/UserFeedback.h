// The user-facing side effects that the module's deep code needs: a
// message box for a string-table text, the status line, the progress bar
// and the message pump. The data update dialog implements it with its
// controls, the start-up checks with their quieter rules, tests with a
// recorder. Everything is called on the user-interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devidu/Export.h"

namespace devidu::ui {

enum class Icon { None, Information, Exclamation, Warning };
enum class Buttons { Ok, OkCancel, YesNo };
// Values as the platform's message box results.
enum class Answer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// Where an update run stands: the step, the entry it starts on (index in
// the run's entries; unset when only the byte count moved), and the bytes
// of the batch done so far out of its total.
enum class RunStep { Download, Install, Import };
struct DEVIDU_EXPORT RunProgress {
  RunStep Step = RunStep::Download;
  std::optional<std::size_t> Entry;
  std::uint64_t Done = 0;
  std::uint64_t Total = 0;
};

class DEVIDU_EXPORT UserFeedback {
 public:
  virtual ~UserFeedback() = default;

  // Shows the string-table text `stringId` with each "%s" (and "%d") replaced
  // by the next of `args`, and waits for the answer.
  virtual Answer ShowMessage(int stringId, Icon icon, Buttons buttons,
                             const std::vector<std::string>& args = {}) = 0;
  // Shows a text that is not in the string table.
  virtual Answer ShowText(const std::string& text, Icon icon, Buttons buttons) = 0;

  // Puts string `stringId` into the status line.
  virtual void SetStatus(int stringId) = 0;

  virtual void EnableProgress(bool enable) = 0;
  virtual void SetProgressRange(int low, int high) = 0;
  virtual void SetProgress(int position) = 0;

  // Runs every pending window message and returns at once.
  virtual void Pump() = 0;

  // For front ends that show more than the progress bar (the command
  // line's progress line and per-item outcome). Default: nothing.
  virtual void ShowRunProgress(const RunProgress& progress) { (void)progress; }
};

}  // namespace devidu::ui
