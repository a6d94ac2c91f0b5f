// The progress line of `devidu update` on a terminal: one line on stderr,
// redrawn in place while the run downloads or installs:
//   ダウンロード中  新星データ  12.3/48.0 MB  25%  9.8 MB/s
// (step, item, bytes of the batch, percent, rate since the step began).
// Sizes count in KB and MB of 1024 bytes, as the rows' KB column does.
//
// The line never takes the terminal's last column: it is fitted to the
// width stderr's terminal reports, read again after SIGWINCH. Where it does
// not fit, the item's name is cut first (ending in "..."), then the rate
// goes, then the line is cut, always by display width (a wide character
// takes two columns).
#pragma once

#include <chrono>
#include <string>

#include "devidu/ui/UserFeedback.h"

namespace devidu::app {

class ProgressLine {
 public:
  ProgressLine();
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Shows `progress`; `name` is the item's name. Redraws at most every
  // kRedrawInterval unless the step, the item or the terminal's width
  // changed.
  void Show(const ui::RunProgress& progress, const std::string& name);
  // Erases the line.
  void Finish();

  // The line's text, at most `columns` columns wide (0: no limit); a rate
  // of 0 is left out, as are the bytes when `total` is 0.
  static std::string Format(ui::RunStep step, const std::string& name, std::uint64_t done,
                            std::uint64_t total, double bytesPerSecond, int columns = 0);

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kRedrawInterval{100};

  // The columns the line may take on stderr's terminal (its width less
  // one); 0 when stderr is not a terminal.
  static int UsableColumns();

  bool started_ = false;
  int columns_ = 0;
  ui::RunStep step_ = ui::RunStep::Download;
  std::string name_;
  std::uint64_t stepStartBytes_ = 0;
  Clock::time_point stepStart_;
  Clock::time_point lastDraw_;
};

}  // namespace devidu::app
