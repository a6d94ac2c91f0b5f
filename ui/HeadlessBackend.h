// The back end without a window system. It exists so that the module can
// be run and tested where no display is: every control lives in memory
// (HeadlessWindow), and a driver — a test or the command line — plays the
// user: it runs inside each modal loop, answers message boxes and file
// dialogs, and reads what was shown.
//
//   HeadlessBackend backend;
//   SetBackend(&backend);
//   backend.SetModalDriver([](HeadlessWindow& w) { w.Click(30006); w.Close(); });
//   backend.QueueAnswer(Answer::Ok);
//   dialog.DoModal();
//   backend.MessageBoxes()  // every box shown: id, text, icon, buttons, details
//
// Without a driver a modal dialog closes at once (as with the close box).
// Without a queued answer a message box is answered by its first button
// (OK or Yes); without a queued file answer the file dialog is cancelled.
// Opened web addresses are recorded, never launched; SetOpenerMissing plays
// a desktop without an opener.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devidu/Export.h"
#include "devidu/ui/Backend.h"
#include "devidu/ui/HeadlessWindow.h"

namespace devidu::ui {

struct DEVIDU_EXPORT MessageBoxRecord {
  MessageBoxRequest request;
  Answer answer = Answer::Ok;
};

class DEVIDU_EXPORT HeadlessBackend : public Backend {
 public:
  using ModalDriver = std::function<void(HeadlessWindow&)>;
  using MessageBoxHandler = std::function<Answer(const MessageBoxRequest&)>;

  // Runs inside every modal loop, after OnInitDialog; the loop ends when the
  // dialog ends or the driver returns.
  void SetModalDriver(ModalDriver driver) { driver_ = std::move(driver); }
  // Answers in order; when the queue is empty the handler (if any) answers.
  void QueueAnswer(Answer answer) { answers_.push_back(answer); }
  void SetMessageBoxHandler(MessageBoxHandler handler) { handler_ = std::move(handler); }
  // nullopt answers as Cancel.
  void QueueFileAnswer(std::optional<std::string> path) { fileAnswers_.push_back(std::move(path)); }
  // Receives each ShowRunProgress (the command line's progress line).
  void SetRunProgressHandler(std::function<void(const RunProgress&)> handler) {
    runProgress_ = std::move(handler);
  }
  // true: OpenUrl records the address and reports at once that nothing
  // could open it.
  void SetOpenerMissing(bool missing) { openerMissing_ = missing; }
  // Runs at each PumpMessages (a driver's chance to act mid-operation).
  void SetPumpHook(std::function<void()> hook) { pumpHook_ = std::move(hook); }

  const std::vector<MessageBoxRecord>& MessageBoxes() const { return boxes_; }
  const std::vector<OpenFileRequest>& FileRequests() const { return fileRequests_; }
  const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }
  int PumpCount() const { return pumpCount_; }
  void ClearRecords();

  // Backend.
  std::unique_ptr<DialogWindow> CreateDialogWindow(Dialog& owner, const DialogTemplate& tmpl,
                                                   DialogWindow* parent) override;
  Answer ShowMessageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> ShowOpenFileDialog(const OpenFileRequest& request) override;
  void PumpMessages() override;
  void OpenUrl(const std::string& url, const std::function<void()>& failed) override;
  BaseUnits DefaultBaseUnits() const override;
  void ShowRunProgress(const RunProgress& progress) override {
    if (runProgress_) runProgress_(progress);
  }

  // Called by HeadlessWindow::RunModal.
  void RunModalDriver(HeadlessWindow& window);

 private:
  ModalDriver driver_;
  MessageBoxHandler handler_;
  std::deque<Answer> answers_;
  std::deque<std::optional<std::string>> fileAnswers_;
  std::function<void()> pumpHook_;
  std::function<void(const RunProgress&)> runProgress_;
  std::vector<MessageBoxRecord> boxes_;
  std::vector<OpenFileRequest> fileRequests_;
  std::vector<std::string> openedUrls_;
  int pumpCount_ = 0;
  bool openerMissing_ = false;
};

}  // namespace devidu::ui
