#include "devidu/ui/MessageBoxFeedback.h"

#include <mutex>

#include "devidu/platform/Diagnostics.h"
#include "devidu/ui/Backend.h"
#include "devidu/ui/MessageBox.h"

namespace devidu::ui {
namespace {

std::mutex gLogPathMutex;
std::string gLogPath;

}  // namespace

MessageBoxFeedback::MessageBoxFeedback()
    : causes_(std::make_unique<platform::DiagnosticCapture>()) {}

MessageBoxFeedback::~MessageBoxFeedback() = default;

void MessageBoxFeedback::SetLogPath(std::string path) {
  std::lock_guard lock(gLogPathMutex);
  gLogPath = std::move(path);
}

std::string MessageBoxFeedback::LogPath() {
  std::lock_guard lock(gLogPathMutex);
  return gLogPath;
}

void MessageBoxFeedback::RestartCauses() { causes_->Clear(); }

std::vector<std::string> MessageBoxFeedback::TakeDetails(Icon icon, Buttons buttons) {
  // Whatever was reported before a box belongs to that box or to nothing:
  // the next box starts afresh either way.
  std::vector<std::string> details = causes_->Lines();
  causes_->Clear();
  // A question or a piece of news is no failure, even when causes came
  // before it (the trace of a download that went well, say).
  if (buttons != Buttons::Ok || icon == Icon::Information || details.empty()) return {};
  if (const std::string log = LogPath(); !log.empty()) details.push_back("log: " + log);
  return details;
}

Answer MessageBoxFeedback::ShowMessage(int stringId, Icon icon, Buttons buttons,
                                       const std::vector<std::string>& args) {
  return MessageBoxForId(stringId, icon, buttons, args, TakeDetails(icon, buttons));
}

Answer MessageBoxFeedback::ShowText(const std::string& text, Icon icon, Buttons buttons) {
  return MessageBoxForText(text, icon, buttons, TakeDetails(icon, buttons));
}

void MessageBoxFeedback::SetStatus(int) {}
void MessageBoxFeedback::EnableProgress(bool) {}
void MessageBoxFeedback::SetProgressRange(int, int) {}
void MessageBoxFeedback::SetProgress(int) {}
void MessageBoxFeedback::Pump() {}

void MessageBoxFeedback::ShowRunProgress(const RunProgress& progress) {
  CurrentBackend().ShowRunProgress(progress);
}

}  // namespace devidu::ui
