#include "app/CheckCommands.h"

#include "app/WindowSession.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "checks/CCheckOnBootDlg.h"
#include "checks/CDevIduaterCheck.h"
#include "checks/CFailOnBootDlg.h"
#include "checks/CQelStartCheck.h"
#include "host/CCommonNetwork.h"
#include "host/StandInEngine.h"
#include "platform/Interruption.h"
#include "res/ModuleResources.h"
#include "ui/Backend.h"
#include "ui/HeadlessBackend.h"


namespace devidu::app {
namespace {

constexpr int kCatalogueUrl = 2;
constexpr int kUpdaterUrl = 1;

struct CheckOptions {
  std::optional<std::string> url;
  bool prompt = false;
};

// Parses "--url URL" and, when `allowPrompt`, "--prompt"; nullopt after
// printing what is wrong.
std::optional<CheckOptions> ParseOptions(const std::vector<std::string>& args, bool allowPrompt,
                                         const char* usage) {
  CheckOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--url" && i + 1 < args.size()) {
      options.url = args[++i];
    } else if (allowPrompt && args[i] == "--prompt") {
      options.prompt = true;
    } else {
      std::fprintf(stderr, "devidu: unexpected argument \"%s\"\nusage: %s\n", args[i].c_str(),
                   usage);
      return std::nullopt;
    }
  }
  return options;
}

// A headless run has nobody to click a message box away: the text goes to
// stderr and the box counts as answered with its first button.
class PrintingBackend : public ui::HeadlessBackend {
 public:
  PrintingBackend() {
    SetMessageBoxHandler([](const ui::MessageBoxRequest& request) {
      std::fprintf(stderr, "devidu: [%d] %s\n", request.stringId, request.text.c_str());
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
      return 0;
    case CQelStartCheck::kNothingNew:
      return 1;
    default:
      return 2;
  }
}

// Shows the prompt the host shows after the check, and after Yes the data
// update window, as the host does at its start.
void ShowPrompt(CQelStartCheck& check, int result) {
  if (result == CQelStartCheck::kNothingNew) return;  // the host says nothing then
  if (result == CQelStartCheck::kNewData) {
    CCheckOnBootDlg prompt;
    const int answer = prompt.DoModal();
    std::printf("prompt %d: modal result %d, GetUpdMsg %d\n", CCheckOnBootDlg::kTemplateId, answer,
                prompt.GetUpdMsg());
    if (answer == ui::kIdYes) {
      StandInEngine engine;
      check.StartUpdate(&engine, nullptr);
    }
    return;
  }
  CFailOnBootDlg prompt;
  const int answer = prompt.DoModal();
  std::printf("prompt %d: modal result %d, GetUpdMsg %d\n", CFailOnBootDlg::kTemplateId, answer,
              prompt.GetUpdMsg());
}

int RunCheckWithBackend(const CheckOptions& options) {
  if (options.url) CCommonNetwork::OverrideURL(kCatalogueUrl, *options.url);
  CQelStartCheck check;
  const int result = check.UpdateCheck();
  std::printf("%s (%d)\n", ResultText(result), result);
  std::fflush(stdout);
  if (options.prompt) ShowPrompt(check, result);
  return ExitCode(result);
}

}  // namespace

int RunCheck(const std::vector<std::string>& args) {
  const auto options = ParseOptions(args, true, "devidu check [--url URL] [--prompt]");
  if (!options) return 2;
  res::InstallResources();
  if (!options->prompt) {
    PrintingBackend backend;
    ui::SetBackend(&backend);
    const int code = RunCheckWithBackend(*options);
    ui::SetBackend(nullptr);
    return code;
  }
  return RunWithWindows([&] { return RunCheckWithBackend(*options); });
}

int RunUpdaterCheck(const std::vector<std::string>& args) {
  const auto options = ParseOptions(args, false, "devidu updater-check [--url URL]");
  if (!options) return 2;
  res::InstallResources();
  PrintingBackend backend;
  ui::SetBackend(&backend);
  if (options->url) CCommonNetwork::OverrideURL(kUpdaterUrl, *options->url);
  CDevIduaterCheck check;
  std::string uri;
  const int result = check.UpdateCheck(uri);
  ui::SetBackend(nullptr);
  if (!uri.empty()) std::printf("%s\n", uri.c_str());
  if (result != 1) {
    // An interruption is reported once, by main.
    if (!platform::InterruptionRequested())
      std::fprintf(stderr, "devidu: the updater check failed\n");
  } else if (uri.empty()) {
    std::fprintf(stderr, "devidu: the server named no updater address\n");
  }
  return result == 1 ? 0 : 1;
}

}  // namespace devidu::app
