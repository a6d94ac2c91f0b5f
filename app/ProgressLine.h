// The progress line of `devidu update` on a terminal: one line on stderr,
// redrawn in place while the run downloads or installs:
//   ダウンロード中  新星データ  12.3/48.0 MB  25%  9.8 MB/s
// (step, item, bytes of the batch, percent, rate since the step began).
#pragma once

#include <chrono>
#include <string>

#include "devidu/ui/UserFeedback.h"

namespace devidu::app {

class ProgressLine {
 public:
  // Shows `progress`; `name` is the item's name. Redraws at most every
  // kRedrawInterval unless the step or item changed.
  void Show(const ui::RunProgress& progress, const std::string& name);
  // Erases the line.
  void Finish();

  // The line's text; a rate of 0 is left out, as are the bytes when
  // `total` is 0.
  static std::string Format(ui::RunStep step, const std::string& name, std::uint64_t done,
                            std::uint64_t total, double bytesPerSecond);

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kRedrawInterval{100};

  bool started_ = false;
  ui::RunStep step_ = ui::RunStep::Download;
  std::string name_;
  std::uint64_t stepStartBytes_ = 0;
  Clock::time_point stepStart_;
  Clock::time_point lastDraw_;
};

}  // namespace devidu::app
