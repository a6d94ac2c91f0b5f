#include "app/ProgressLine.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "app/Console.h"
#include "devidu/platform/Text.h"

namespace devidu::app {
namespace {

const char* StepLabel(ui::RunStep step) {
  switch (step) {
    case ui::RunStep::Download:
      return "ダウンロード中";
    case ui::RunStep::Install:
      return "インストール中";
    case ui::RunStep::Import:
      return "取り込み中";
  }
  return "";
}

constexpr double kKilobyte = 1024.0;
constexpr double kMegabyte = 1024.0 * 1024.0;
constexpr double kMinRateSeconds = 0.05;
// A name is cut no shorter than this (with its "...") while the rate is
// shown; below it the rate makes room, and the name may shrink to the
// second figure before the figures themselves are cut.
constexpr int kMinNameColumns = 8;
constexpr int kLeastNameColumns = 4;
constexpr const char* kCutMark = "...";

volatile sig_atomic_t gResized = 0;
struct sigaction gPreviousWinch {};
int gLines = 0;  // ProgressLine objects alive

void OnResize(int) { gResized = 1; }

// `name` cut to `columns` with the cut mark, or whole when it fits.
std::string FitName(const std::string& name, int columns) {
  if (DisplayWidth(name) <= columns) return name;
  const int mark = DisplayWidth(kCutMark);
  if (columns <= mark) return CutToWidth(name, columns);
  return CutToWidth(name, columns - mark) + kCutMark;
}

}  // namespace

ProgressLine::ProgressLine() {
  if (gLines++ > 0) return;
  // A resized terminal is measured again at the next redraw. SA_RESTART:
  // reads and writes under way go on.
  struct sigaction action {};
  action.sa_handler = OnResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, &gPreviousWinch);
}

ProgressLine::~ProgressLine() {
  if (--gLines == 0) sigaction(SIGWINCH, &gPreviousWinch, nullptr);
}

int ProgressLine::UsableColumns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
    return size.ws_col - 1;
  // Not a terminal (--progress into a file or pipe): no limit unless the
  // shell says how wide its screen is.
  const char* columns = std::getenv("COLUMNS");
  const int value = columns != nullptr ? std::atoi(columns) : 0;
  return value > 1 ? value - 1 : 0;
}

std::string ProgressLine::Format(ui::RunStep step, const std::string& name, std::uint64_t done,
                                 std::uint64_t total, double bytesPerSecond, int columns) {
  const std::string label = StepLabel(step);
  std::string figures;
  std::string rate;
  if (total != 0) {  // an import has no byte count
    const int percent = static_cast<int>(done >= total ? 100 : done * 100 / total);
    // A batch below a megabyte counts in kilobytes, so its figures move.
    const bool small = static_cast<double>(total) < kMegabyte;
    const double unit = small ? kKilobyte : kMegabyte;
    const char* unitName = small ? "KB" : "MB";
    figures = platform::Format("  %.1f/%.1f %s  %d%%", static_cast<double>(done) / unit,
                               static_cast<double>(total) / unit, unitName, percent);
    if (bytesPerSecond > 0) rate = platform::Format("  %.1f %s/s", bytesPerSecond / unit, unitName);
  }
  const auto line = [&](const std::string& shownName, const std::string& shownRate) {
    return label + "  " + shownName + figures + shownRate;
  };
  if (columns <= 0 || DisplayWidth(line(name, rate)) <= columns) return line(name, rate);

  const int fixed = DisplayWidth(label) + 2 + DisplayWidth(figures);
  const int nameWidth = DisplayWidth(name);
  // The name gives way first, down to a few columns; then the rate goes.
  const int withRate = columns - fixed - DisplayWidth(rate);
  if (withRate >= std::min(nameWidth, kMinNameColumns)) return line(FitName(name, withRate), rate);
  const int withoutRate = columns - fixed;
  if (withoutRate >= std::min(nameWidth, kLeastNameColumns))
    return line(FitName(name, withoutRate), "");
  // Narrower still: the line itself is cut.
  return CutToWidth(line(name, ""), columns);
}

void ProgressLine::Show(const ui::RunProgress& progress, const std::string& name) {
  const auto now = Clock::now();
  const bool itemStarts = progress.Entry.has_value();
  if (!started_ || progress.Step != step_) {
    stepStart_ = now;
    stepStartBytes_ = progress.Done;
  }
  if (itemStarts) name_ = name;
  bool changed = !started_ || progress.Step != step_ || itemStarts;
  if (!started_ || gResized) {
    gResized = 0;
    const int columns = UsableColumns();
    changed = changed || columns != columns_;
    columns_ = columns;
  }
  started_ = true;
  step_ = progress.Step;
  if (!changed && now - lastDraw_ < kRedrawInterval) return;
  lastDraw_ = now;
  const double elapsed = std::chrono::duration<double>(now - stepStart_).count();
  // The rate counts the bytes of this step only, once there is a time to
  // divide by.
  const double rate = elapsed > kMinRateSeconds
                          ? static_cast<double>(progress.Done - stepStartBytes_) / elapsed
                          : 0;
  ShowTransientLine(Format(step_, name_, progress.Done, progress.Total, rate, columns_));
}

void ProgressLine::Finish() { ClearTransientLine(); }

}  // namespace devidu::app
