// The start-up checks on the command line, as the host would run them.
//
//   devidu check [--url URL] [--prompt | --notify]
//     Runs the start-up data check against URL (default: the catalogue URL
//     the host gives) and prints "new data (0)", "nothing new (1)" or
//     "check failed (-1)"; exit code 0, 1 or 3. --prompt shows the matching
//     prompt in a real window (new data: 30103, check failed: 30104), prints
//     its modal result and GetUpdMsg, and after Yes opens the data update
//     window, which scans at once. Without --prompt, message boxes of the
//     check go to stderr. --notify shows a desktop notification when newer
//     data were found, whose action 「更新」 opens `devidu gui`. Every check
//     records what it found (CheckRecord.h).
//
//   devidu check --last
//     Prints what the last check found; exit 1 when none was recorded.
//
//   devidu updater-check [--url URL]
//     Runs the updater release check against URL (default: the updater URL
//     the host gives; "?ver=" is appended either way) and prints the address
//     the server named, if any. Exit code 0 when the answer was 200, else 3.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "app/CheckRecord.h"
#include "app/Commands.h"
#include "app/Console.h"
#include "app/DesktopNotification.h"
#include "app/DiagnosticLog.h"
#include "app/ExitCode.h"
#include "app/WindowSession.h"
#include "devidu/catalogue/Freshness.h"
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
// The last box shown is kept: it is what a failed check is recorded with.
class PrintingBackend : public ui::HeadlessBackend {
 public:
  PrintingBackend() {
    SetMessageBoxHandler([this](const ui::MessageBoxRequest& request) {
      PrintError(FormatMessageLine(request.stringId, request.text));
      lastMessage_ = platform::Format("message %d: %s", request.stringId, request.text.c_str());
      LogLine(lastMessage_);
      return request.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
    });
  }
  const std::string& LastMessage() const { return lastMessage_; }

 private:
  std::string lastMessage_;
};

// What the notification says, and the launcher it belongs to (the name
// cmake/Install.cmake installs the desktop entry under).
constexpr const char* kNotificationAppName = "Celvaro データ更新";
constexpr const char* kNotificationIcon = "devidu";
constexpr const char* kDesktopEntry = "com.example.devidu";
constexpr const char* kNotificationSummary = "新しい天体データがあります";
constexpr const char* kNotificationBody = "更新できるデータが %d 件あります。";
constexpr const char* kUpdateActionKey = "update";
constexpr const char* kUpdateActionLabel = "更新";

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

// Why the check failed, as a person would want it in the record: the
// message the check showed; else the last cause the deep code reported,
// unless that is only the request or the server's answer line (the
// download went through, so what came was no catalogue).
std::string FailureReason(const std::string& message) {
  if (InterruptionRequested()) return "interrupted";
  if (!message.empty()) return message;
  const std::string cause = LastDiagnosticLine();
  if (cause.empty() || cause.starts_with("answer: ") || cause.starts_with("GET "))
    return "the answer is not an update catalogue";
  return cause;
}

CheckRecord MakeRecord(const CQelStartCheck& check, int result, const std::string& message) {
  CheckRecord record;
  record.Time = CheckRecordNow();
  if (result == CQelStartCheck::kNewData && !InterruptionRequested()) {
    record.Outcome = CheckOutcome::Newer;
    for (const CUpdateInfoObject& entry : check.Entries) record.NewerItems += IsThisLatestFile(entry);
  } else if (result == CQelStartCheck::kNothingNew && !InterruptionRequested()) {
    record.Outcome = CheckOutcome::NothingNewer;
  } else {
    record.Outcome = CheckOutcome::Failed;
    record.Reason = FailureReason(message);
  }
  return record;
}

void StoreRecord(const CheckRecord& record) {
  LogLine("check: " + DescribeCheckRecord(record));
  if (!WriteCheckRecord(record))
    PrintError("devidu: could not record the check in the settings store");
}

// Runs `devidu gui` (with the check's URL) as a child and waits for its
// window to close: a program the timer started must outlive its window,
// or the service manager ends the window with it.
void OpenUpdateWindow(const CheckOptions& options) {
  std::vector<std::string> args = {"devidu", "gui"};
  if (!options.Url.empty()) args.insert(args.end(), {"--url", options.Url});
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = -1;
  const int error = ::posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    PrintError(std::string("devidu: could not open the data update window: ") +
               std::strerror(error));
    return;
  }
  LogLine("notification: 更新 chosen; opened the data update window");
  bool forwarded = false;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    if (InterruptionRequested() && !forwarded) {
      ::kill(child, SIGTERM);
      forwarded = true;
    }
  }
}

// The desktop notification of newer data; failures to notify do not
// change the check's exit code.
void NotifyNewerData(const CheckRecord& record, const CheckOptions& options) {
  Notification notification;
  notification.AppName = kNotificationAppName;
  notification.Icon = kNotificationIcon;
  notification.DesktopEntry = kDesktopEntry;
  notification.Summary = kNotificationSummary;
  notification.Body = platform::Format(kNotificationBody, record.NewerItems);
  notification.Actions = {{kUpdateActionKey, kUpdateActionLabel}};
  const NotificationAnswer answer = ShowNotification(notification, kNotificationAnswerWait);
  if (!answer.Shown) {
    PrintError("devidu: could not notify: " + answer.Error);
    LogLine("could not notify: " + answer.Error);
    return;
  }
  if (answer.Action == kUpdateActionKey && !InterruptionRequested())
    OpenUpdateWindow(options);
}

int RunCheckWithBackend(const CheckOptions& options, const PrintingBackend* printing) {
  if (!options.Url.empty()) CCommonNetwork::OverrideURL(kCatalogueUrl, options.Url);
  CQelStartCheck check;
  const int result = check.UpdateCheck();
  PrintResult(platform::Format("%s (%d)", ResultText(result), result));
  const CheckRecord record =
      MakeRecord(check, result, printing != nullptr ? printing->LastMessage() : std::string());
  StoreRecord(record);
  if (options.Prompt) ShowPrompt(check, result);
  if (options.Notify && record.Outcome == CheckOutcome::Newer) NotifyNewerData(record, options);
  return ExitCode(result);
}

int PrintLastCheck() {
  const std::optional<CheckRecord> record = ReadCheckRecord();
  if (!record) {
    PrintError("devidu: no check has been recorded yet");
    return kExitNothingNewer;
  }
  PrintResult(DescribeCheckRecord(*record));
  return kExitDone;
}

}  // namespace

int RunCheck(const CheckOptions& options) {
  if (options.Last) return PrintLastCheck();
  if (!options.Prompt) {
    PrintingBackend backend;
    ui::SetBackend(&backend);
    const int code = RunCheckWithBackend(options, &backend);
    ui::SetBackend(nullptr);
    return code;
  }
  return RunWithWindows([&] { return RunCheckWithBackend(options, nullptr); });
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
