#include "app/DialogRun.h"

#include "app/DiagnosticLog.h"
#include "app/ExitCode.h"
#include "devidu/catalogue/Freshness.h"
#include "devidu/dialog/CQelEluDlg.h"
#include "devidu/platform/Text.h"
#include "devidu/ui/Backend.h"
#include "devidu/ui/HeadlessBackend.h"
#include "devidu/ui/HeadlessWindow.h"
#include "devidu/ui/Resources.h"

namespace devidu::app {
namespace {

constexpr int kStatusRunUpdate = 30169;
constexpr int kStatusNothingToUpdate = 30168;
constexpr int kStatusComplete = 30180;
constexpr int kStatusCannotUpdate = 30182;

bool IsFailure(const ShownMessage& message) {
  // Failures are the boxes with the exclamation icon; notices and
  // questions carry the information icon.
  return message.Box.icon == ui::Icon::Exclamation;
}

}  // namespace

DialogRunReport DialogRun::Run(CCorCvo& engine, bool update, const Hooks& hooks) {
  DialogRunReport report;
  ui::HeadlessBackend backend;
  ui::SetBackend(&backend);
  CQelEluDlg dialog(&engine, nullptr, nullptr);
  // The entry the run works on: a failure shown meanwhile is that entry's.
  std::optional<std::size_t> current;
  backend.SetRunProgressHandler([&](const ui::RunProgress& progress) {
    if (progress.Entry) current = progress.Entry;
    if (!hooks.Progress) return;
    const std::size_t entry = current.value_or(0);
    hooks.Progress(progress,
                   entry < dialog.UpdateObjects.size() ? dialog.UpdateObjects[entry].Name : "");
  });
  backend.SetMessageBoxHandler([&](const ui::MessageBoxRequest& box) {
    report.Messages.push_back({box, current});
    LogLine(platform::Format("message %d: %s", box.stringId, box.text.c_str()));
    return hooks.Answer ? hooks.Answer(box) : ui::Answer::Ok;
  });

  dialog.StartUpdate(1);
  backend.SetModalDriver([&](ui::HeadlessWindow& window) {
    report.ViaNet = dialog.UpdateViaNet != 0;
    report.Source = report.ViaNet ? dialog.Url : dialog.UpdateFile;
    report.Entries = dialog.UpdateObjects;
    for (const CUpdateObject& entry : report.Entries) {
      report.InstalledBefore.push_back(ReadInstalledDate(entry.Section, entry.File));
      report.Newer.push_back(IsThisLatestFile(entry) != 0);
    }
    if (const ui::HeadlessControl* list = window.Find(CQelEluDlg::kCheckList))
      report.Rows = list->rows;
    report.ScanStatus = window.Text(CQelEluDlg::kStatusLine);
    if (report.ScanStatus == ui::LoadString(kStatusRunUpdate) ||
        report.ScanStatus == ui::LoadString(kStatusNothingToUpdate))
      report.Comment = window.Text(CQelEluDlg::kInfoPane);
    if (hooks.Scanned) hooks.Scanned(report);
    if (update && dialog.ScanState == 2 && window.Click(CQelEluDlg::kScanButton)) {
      report.RunStarted = true;
      report.RunStatus = window.Text(CQelEluDlg::kStatusLine);
      report.Entries = dialog.UpdateObjects;
      if (hooks.Status) hooks.Status(report.RunStatus);
    }
    window.Close();
  });
  dialog.DoModal();
  ui::SetBackend(nullptr);
  return report;
}

RunResult DialogRun::Classify(const DialogRunReport& report) {
  bool failures = false;
  for (const ShownMessage& message : report.Messages) failures = failures || IsFailure(message);
  if (!report.RunStarted) {
    if (report.ScanStatus == ui::LoadString(kStatusRunUpdate)) return RunResult::NewerFound;
    if (report.ScanStatus == ui::LoadString(kStatusNothingToUpdate)) return RunResult::NothingNewer;
    return RunResult::Failed;
  }
  if (report.RunStatus == ui::LoadString(kStatusComplete))
    return failures ? RunResult::ItemsFailed : RunResult::Completed;
  if (report.RunStatus == ui::LoadString(kStatusCannotUpdate)) return RunResult::Busy;
  // The run stopped before installing: a failed download, or nothing done
  // (the question declined, nothing ticked).
  return failures ? RunResult::Failed : RunResult::NothingNewer;
}

int DialogRun::ExitCode(RunResult result) {
  switch (result) {
    case RunResult::NewerFound:
    case RunResult::Completed:
      return kExitDone;
    case RunResult::NothingNewer:
      return kExitNothingNewer;
    case RunResult::Busy:
      return kExitBusy;
    case RunResult::ItemsFailed:
    case RunResult::Failed:
      break;
  }
  return kExitFailed;
}

}  // namespace devidu::app
