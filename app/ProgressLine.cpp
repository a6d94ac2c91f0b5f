#include "app/ProgressLine.h"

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

constexpr double kKilobyte = 1000.0;
constexpr double kMegabyte = 1000.0 * 1000.0;
constexpr double kMinRateSeconds = 0.05;

}  // namespace

std::string ProgressLine::Format(ui::RunStep step, const std::string& name, std::uint64_t done,
                                 std::uint64_t total, double bytesPerSecond) {
  std::string line = std::string(StepLabel(step)) + "  " + name;
  if (total == 0) return line;  // an import has no byte count
  const int percent = static_cast<int>(done >= total ? 100 : done * 100 / total);
  // A batch below a megabyte counts in kilobytes, so its figures move.
  const bool small = static_cast<double>(total) < kMegabyte;
  const double unit = small ? kKilobyte : kMegabyte;
  const char* unitName = small ? "kB" : "MB";
  line += platform::Format("  %.1f/%.1f %s  %d%%", static_cast<double>(done) / unit,
                           static_cast<double>(total) / unit, unitName, percent);
  if (bytesPerSecond > 0) line += platform::Format("  %.1f %s/s", bytesPerSecond / unit, unitName);
  return line;
}

void ProgressLine::Show(const ui::RunProgress& progress, const std::string& name) {
  const auto now = Clock::now();
  const bool itemStarts = progress.Entry.has_value();
  if (!started_ || progress.Step != step_) {
    stepStart_ = now;
    stepStartBytes_ = progress.Done;
  }
  if (itemStarts) name_ = name;
  const bool changed = !started_ || progress.Step != step_ || itemStarts;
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
  ShowTransientLine(Format(step_, name_, progress.Done, progress.Total, rate));
}

void ProgressLine::Finish() { ClearTransientLine(); }

}  // namespace devidu::app
