/*
 * Answers the framework's requests from queues and callbacks the driver set, and records each
 * message box, file request and web address for the driver to read. Each queue hands out its
 * oldest entry once. ClearRecords empties only the records and the pump count, not the queues or
 * callbacks.
 */
#include "devidu/ui/HeadlessBackend.h"

#include "devidu/ui/UiTunables.h"

namespace devidu::ui {

void HeadlessBackend::ClearRecords() {
  boxes_.clear();
  fileRequests_.clear();
  openedUrls_.clear();
  pumpCount_ = 0;
}

std::unique_ptr<DialogWindow> HeadlessBackend::CreateDialogWindow(Dialog& owner,
                                                                  const DialogTemplate& tmpl,
                                                                  DialogWindow*) {
  return std::make_unique<HeadlessWindow>(*this, owner, tmpl);
}

Answer HeadlessBackend::ShowMessageBox(const MessageBoxRequest& request) {
  // A queued answer comes before the handler; with neither, a yes/no box gets Yes and any other
  // box gets OK.
  Answer answer = request.buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  } else if (handler_) {
    answer = handler_(request);
  }
  boxes_.push_back(MessageBoxRecord{request, answer});
  return answer;
}

std::optional<std::string> HeadlessBackend::ShowOpenFileDialog(const OpenFileRequest& request) {
  fileRequests_.push_back(request);
  // An empty queue cancels, and so does a queued nullopt, which is returned as it is.
  if (fileAnswers_.empty()) return std::nullopt;
  auto answer = fileAnswers_.front();
  fileAnswers_.pop_front();
  return answer;
}

void HeadlessBackend::PumpMessages() {
  ++pumpCount_;
  if (pumpHook_) pumpHook_();
}

void HeadlessBackend::OpenUrl(const std::string& url, const std::function<void()>& failed) {
  openedUrls_.push_back(url);
  if (openerMissing_ && failed) failed();
}

BaseUnits HeadlessBackend::DefaultBaseUnits() const {
  return BaseUnits{kHeadlessBaseUnitX, kHeadlessBaseUnitY};
}

void HeadlessBackend::RunModalDriver(HeadlessWindow& window) {
  // A copy: the driver may replace itself for a nested dialog.
  ModalDriver driver = driver_;
  if (driver) driver(window);
}

}  // namespace devidu::ui
