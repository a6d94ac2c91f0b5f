/*
 * Drives the update dialog through a headless backend and gathers what it showed into a report.
 * Run installs the backend and its progress and message-box callbacks, then starts the scan. A
 * modal driver reads the scan's state, can press the button again for the update, and closes the
 * window; the final result is then logged. ExitCode maps the dialog's outcome onto the process
 * exit codes.
 */
#include "app/DialogRun.h"

#include "app/DiagnosticLog.h"
#include "app/ExitCode.h"
#include "devidu/catalogue/Freshness.h"
#include "devidu/dialog/CQelEluDlg.h"
#include "devidu/platform/Text.h"
#include "devidu/ui/Backend.h"
#include "devidu/ui/HeadlessBackend.h"
#include "devidu/ui/HeadlessWindow.h"

namespace devidu::app {
namespace {

// The log keeps what the run did with each entry it failed on, beside the
// messages and causes it showed.
void LogResult(const DialogRunReport& report) {
  const UpdateResult& result = report.Result;
  // Both sizes bound the loop, so a result with more or fewer entries than the report never reads
  // past either vector; only failed and refused entries get a line.
  for (std::size_t i = 0; i < result.Entries.size() && i < report.Entries.size(); ++i) {
    const EntryResult& entry = result.Entries[i];
    if (entry.Outcome != EntryOutcome::Failed && entry.Outcome != EntryOutcome::Refused) continue;
    LogLine(platform::Format("%s %s: %s [%d] %s", UpdateResult::Name(entry.Outcome),
                             report.Entries[i].Name.c_str(), report.Entries[i].File.c_str(),
                             entry.MessageId, entry.Cause.c_str()));
  }
  LogLine(std::string("result: ") + UpdateResult::Name(result.Outcome));
}

}  // namespace

DialogRunReport DialogRun::Run(CCorCvo& engine, bool update, const Hooks& hooks) {
  DialogRunReport report;
  ui::HeadlessBackend backend;
  ui::SetBackend(&backend);
  CQelEluDlg dialog(&engine, nullptr, nullptr);
  // The entry the run works on, for the progress line's name.
  std::optional<std::size_t> current;
  backend.SetRunProgressHandler([&](const ui::RunProgress& progress) {
    // Only a progress report that starts an item carries Entry; later byte counts keep the last
    // one, and before any item index 0 is used, with an empty name when the index is past the
    // dialog's entries.
    if (progress.Entry) current = progress.Entry;
    if (!hooks.Progress) return;
    const std::size_t entry = current.value_or(0);
    hooks.Progress(progress,
                   entry < dialog.UpdateObjects.size() ? dialog.UpdateObjects[entry].Name : "");
  });
  backend.SetMessageBoxHandler([&](const ui::MessageBoxRequest& box) {
    report.Messages.push_back(box);
    LogLine(platform::Format("message %d: %s", box.stringId, box.text.c_str()));
    // Every box is recorded and logged whether or not a hook answers; without an Answer hook it is
    // answered Ok.
    return hooks.Answer ? hooks.Answer(box) : ui::Answer::Ok;
  });

  dialog.StartUpdate(1);
  backend.SetModalDriver([&](ui::HeadlessWindow& window) {
    report.ViaNet = dialog.UpdateViaNet != 0;
    report.Source = report.ViaNet ? dialog.Url : dialog.UpdateFile;
    report.Entries = dialog.UpdateObjects;
    report.Signature = dialog.Signature;
    for (const CUpdateObject& entry : report.Entries) {
      // Installed dates and newer flags are read here, before any update runs, so they show the
      // state the scan compared against.
      report.InstalledBefore.push_back(ReadInstalledDate(entry.Section, entry.File));
      report.Newer.push_back(IsThisLatestFile(entry) != 0);
    }
    if (const ui::HeadlessControl* list = window.Find(CQelEluDlg::kCheckList))
      report.Rows = list->rows;
    report.ScanStatus = window.Text(CQelEluDlg::kStatusLine);
    const UpdateOutcome scanned = dialog.LastResult().Outcome;
    if (scanned == UpdateOutcome::NewerFound || scanned == UpdateOutcome::NothingNewer)
      report.Comment = window.Text(CQelEluDlg::kInfoPane);
    if (hooks.Scanned) hooks.Scanned(report);
    // The second click happens only for an update, when the dialog's ScanState is 2 and the click
    // succeeds; the entries are copied again afterwards so the report holds them as they stand
    // after the run.
    if (update && dialog.ScanState == 2 && window.Click(CQelEluDlg::kScanButton)) {
      report.RunStarted = true;
      report.RunStatus = window.Text(CQelEluDlg::kStatusLine);
      report.Entries = dialog.UpdateObjects;
      if (hooks.Status) hooks.Status(report.RunStatus);
    }
    window.Close();
  });
  dialog.DoModal();
  // The backend is a local of Run, so it is cleared before it goes out of scope and the global
  // backend pointer is not left dangling.
  ui::SetBackend(nullptr);
  report.Result = dialog.LastResult();
  LogResult(report);
  return report;
}

std::string DialogRunReport::MessageText(int stringId) const {
  for (const ui::MessageBoxRequest& box : Messages)
    if (box.stringId == stringId) return box.text;
  return {};
}

// NewerFound and Completed both give kExitDone; every case that does not return here, Interrupted
// included, ends at kExitFailed, so ItemsFailed gives 3.
int DialogRun::ExitCode(const UpdateResult& result) {
  switch (result.Outcome) {
    case UpdateOutcome::NewerFound:
    case UpdateOutcome::Completed:
      return kExitDone;
    case UpdateOutcome::NothingNewer:
      return kExitNothingNewer;
    case UpdateOutcome::Busy:
      return kExitBusy;
    case UpdateOutcome::Interrupted:
      // The program reports the signal's own status; a run cancelled
      // otherwise failed to do what was asked.
    case UpdateOutcome::None:
    case UpdateOutcome::ItemsFailed:
    case UpdateOutcome::Failed:
      break;
  }
  return kExitFailed;
}

}  // namespace devidu::app
