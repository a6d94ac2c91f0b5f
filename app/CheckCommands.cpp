// The start-up checks on the command line, as the host would run them.
//
//   devidu check [--url URL] [--prompt]
//     Runs the start-up data check against URL (default: the catalogue URL
//     the host gives) and prints "new data (0)", "nothing new (1)" or
//     "check failed (-1)"; exit code 0, 1 or 3. --prompt shows the matching
//     prompt in a real window (new data: 30103, check failed: 30104), prints
//     its modal result and GetUpdMsg, and after Yes opens the data update
//     window, which scans at once. Without --prompt, message boxes of the
//     check go to stderr.
//
//   devidu updater-check [--url URL]
//     Runs the updater release check against URL (default: the updater URL
//     the host gives; "?ver=" is appended either way) and prints the address
//     the server named, if any. Exit code 0 when the answer was 200, else 3.
#include "app/Commands.h"
#include "app/Console.h"
#include "app/DiagnosticLog.h"
#include "app/ExitCode.h"
#include "app/WindowSession.h"
#include "devidu/checks/CCheckOnBootDlg.h"
#include "devidu/checks/CDevIduaterCheck.h"
#include "devidu/checks/CFailOnBootDlg.h"
#include "devidu/checks/CQelStartCheck.h"
#include "devidu/host/CCommonNetwork.h"
#include "devidu/host/StandInEngine.h"
#include "devidu/host/RunControl.h"
#include "devidu/platform/Text.h"
#include "devidu/ui/Backend.h"
#include "devidu/ui/HeadlessBackend.h"

namespace devidu::app {
namespace {

constexpr int kCatalogueUrl = 2;
constexpr int kUpdaterUrl = 1;

// A headless run has nobody to click a message box away: the text goes to
// stderr and the box counts as answered with its first button.
class PrintingBackend : public ui::HeadlessBackend {
 public:
  PrintingBackend() {
    SetMessageBoxHandler([](const ui::MessageBoxRequest& request) {
      PrintError(platform::Format("devidu: [%d] %s", request.stringId, request.text.c_str()));
      LogLine(platform::Format("message %d: %s", request.stringId, request.text.c_str()));
      return request.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
    });
  }
};

const char* ResultText(int result) {
  switch (result) {
    case CQelStartCheck::kNewData:
      return "new data";
    case CQelStartCheck::kNothingNew:
      return "nothing new";
    default:
      return "check failed";
  }
}

int ExitCode(int result) {
  switch (result) {
    case CQelStartCheck::kNewData:
      return kExitDone;
    case CQelStartCheck::kNothingNew:
      return kExitNothingNewer;
    default:
      return kExitFailed;
  }
}

// Shows the prompt the host shows after the check, and after Yes the data
// update window, as the host does at its start.
void ShowPrompt(CQelStartCheck& check, int result) {
  if (result == CQelStartCheck::kNothingNew) return;  // the host says nothing then
  if (result == CQelStartCheck::kNewData) {
    CCheckOnBootDlg prompt;
    const int answer = prompt.DoModal();
    PrintResult(platform::Format("prompt %d: modal result %d, GetUpdMsg %d",
                                 CCheckOnBootDlg::kTemplateId, answer, prompt.GetUpdMsg()));
    if (answer == ui::kIdYes) {
      StandInEngine engine;
      check.StartUpdate(&engine, nullptr);
    }
    return;
  }
  CFailOnBootDlg prompt;
  const int answer = prompt.DoModal();
  PrintResult(platform::Format("prompt %d: modal result %d, GetUpdMsg %d",
                               CFailOnBootDlg::kTemplateId, answer, prompt.GetUpdMsg()));
}

int RunCheckWithBackend(const CheckOptions& options) {
  if (!options.Url.empty()) CCommonNetwork::OverrideURL(kCatalogueUrl, options.Url);
  CQelStartCheck check;
  const int result = check.UpdateCheck();
  PrintResult(platform::Format("%s (%d)", ResultText(result), result));
  if (options.Prompt) ShowPrompt(check, result);
  return ExitCode(result);
}

}  // namespace

int RunCheck(const CheckOptions& options) {
  if (!options.Prompt) {
    PrintingBackend backend;
    ui::SetBackend(&backend);
    const int code = RunCheckWithBackend(options);
    ui::SetBackend(nullptr);
    return code;
  }
  return RunWithWindows([&] { return RunCheckWithBackend(options); });
}

int RunUpdaterCheck(const UpdaterCheckOptions& options) {
  PrintingBackend backend;
  ui::SetBackend(&backend);
  if (!options.Url.empty()) CCommonNetwork::OverrideURL(kUpdaterUrl, options.Url);
  CDevIduaterCheck check;
  std::string uri;
  const int result = check.UpdateCheck(uri);
  ui::SetBackend(nullptr);
  if (!uri.empty()) PrintResult(uri);
  if (result != 1) {
    // An interruption is reported once, by main.
    if (!InterruptionRequested()) PrintError("devidu: the updater check failed");
  } else if (uri.empty()) {
    PrintError("devidu: the server named no updater address");
  }
  return result == 1 ? kExitDone : kExitFailed;
}

}  // namespace devidu::app
