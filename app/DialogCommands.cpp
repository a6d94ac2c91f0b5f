// The data update dialog from the command line:
//   devidu scan   [--file PATH | --url URL]
//   devidu update [--file PATH | --url URL] [--yes] [--engine-log FILE]
//   devidu gui    [--file PATH | --url URL] [--light | --dark]
//   devidu spacecraft-list
// scan and update run the dialog on the headless back end as a user would:
// it opens with an immediate scan; update then presses the button again
// with the scan's ticks. Rows print as "[x]", "[ ]" or "[-]" (checked,
// unchecked, disabled) and the row text; every message box as its id and
// text; status lines as "status: TEXT".
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/Commands.h"
#include "app/WindowSession.h"
#include "catalogue/SettingNames.h"
#include "dialog/CQelEluDlg.h"
#include "host/CCommonNetwork.h"
#include "host/CCvoDialog.h"
#include "host/CRegistry.h"
#include "host/StandInEngine.h"
#include "platform/Files.h"
#include "ui/Backend.h"
#include "ui/HeadlessBackend.h"
#include "ui/HeadlessWindow.h"
#include "ui/Resources.h"

namespace devidu::app {
namespace {

constexpr int kStatusLine = 30011;
constexpr int kScanButton = 30006;
constexpr int kCheckList = 30009;

struct Options {
  std::string file;
  std::string url;
  bool yes = false;
  std::string engineLog;
  int theme = 1;  // light
};

bool ParseOptions(const Args& args, bool forUpdate, bool forGui, Options& options) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool hasValue = i + 1 < args.size();
    if (a == "--file" && hasValue) {
      options.file = args[++i];
    } else if (a == "--url" && hasValue) {
      options.url = args[++i];
    } else if (forUpdate && a == "--yes") {
      options.yes = true;
    } else if (forUpdate && a == "--engine-log" && hasValue) {
      options.engineLog = args[++i];
    } else if (forGui && (a == "--light" || a == "--dark")) {
      options.theme = a == "--light" ? 1 : 0;
    } else {
      return false;
    }
  }
  return options.file.empty() || options.url.empty();
}

// Chooses the source as a user would in the dialog, so it is stored.
void ApplySource(const Options& options) {
  if (!options.file.empty()) {
    char resolved[PATH_MAX];
    std::string path = ::realpath(options.file.c_str(), resolved) ? resolved : options.file;
    CRegistry::Write(names::kCvoelu, names::kUpdateViaNet, 0, 0);
    CRegistry::Write(names::kCvoelu, names::kUpdateFile, path);
  }
  if (!options.url.empty()) {
    CRegistry::Write(names::kCvoelu, names::kUpdateViaNet, 1, 0);
    CCommonNetwork::OverrideURL(2, options.url);
  }
}

// The host registers its own element files when it is installed; the
// stand-in does the same the first time, so the engine's files count as
// the application's.
void RegisterElementFiles(StandInEngine& engine) {
  const std::pair<const char*, const char*> files[] = {
      {names::kCometElmFile, "? solar.comet.file"},
      {names::kMinorPlanetElmFile, "? Solar.MinorPlanet.File"}};
  for (const auto& [name, query] : files)
    if (CRegistry::ReadText(names::kFiles, name).empty())
      CRegistry::Write(names::kFiles, name, engine.Doit(query));
}

void PrintRows(const ui::HeadlessWindow& window) {
  const ui::HeadlessControl* list = window.Find(kCheckList);
  if (list == nullptr) return;
  for (const auto& row : list->rows) {
    const char* mark = !row.enabled ? "[-]" : row.check == 1 ? "[x]" : "[ ]";
    std::printf("%s %s\n", mark, row.text.c_str());
  }
}

void PrintStatus(const ui::HeadlessWindow& window) {
  std::printf("status: %s\n", window.Text(kStatusLine).c_str());
  std::fflush(stdout);
}

// Shows a message box on the terminal. Questions are answered yes with
// --yes, asked when standard input is a terminal, and answered no otherwise.
ui::Answer AnswerBox(const ui::MessageBoxRequest& box, bool yes) {
  std::printf("message %d: %s\n", box.stringId, box.text.c_str());
  std::fflush(stdout);
  if (box.buttons == ui::Buttons::Ok) return ui::Answer::Ok;
  const ui::Answer agree = box.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
  const ui::Answer decline = box.buttons == ui::Buttons::YesNo ? ui::Answer::No : ui::Answer::Cancel;
  if (yes) return agree;
  if (!::isatty(STDIN_FILENO)) return decline;
  std::printf("続行しますか？ (y/N) ");
  std::fflush(stdout);
  std::string line;
  std::getline(std::cin, line);
  return (line == "y" || line == "Y" || line == "yes") ? agree : decline;
}

int RunHeadless(const Args& args, bool update) {
  Options options;
  if (!ParseOptions(args, update, false, options))
    return Usage(update ? "update [--file PATH | --url URL] [--yes] [--engine-log FILE]"
                        : "scan [--file PATH | --url URL]");
  ApplySource(options);
  StandInEngine engine;
  if (!options.engineLog.empty() && !engine.SetLogFile(options.engineLog)) {
    std::fprintf(stderr, "devidu: cannot write %s\n", options.engineLog.c_str());
    return 2;
  }
  RegisterElementFiles(engine);

  ui::HeadlessBackend backend;
  ui::SetBackend(&backend);
  backend.SetMessageBoxHandler([&](const ui::MessageBoxRequest& box) { return AnswerBox(box, options.yes); });
  int exitCode = 1;
  CQelEluDlg dialog(&engine, nullptr, nullptr);
  dialog.StartUpdate(1);
  backend.SetModalDriver([&](ui::HeadlessWindow& window) {
    PrintRows(window);
    PrintStatus(window);
    const std::string status = window.Text(kStatusLine);
    const bool listed = status == ui::LoadString(30169) || status == ui::LoadString(30168);
    if (!update) {
      exitCode = listed ? 0 : 1;
    } else if (dialog.ScanState == 2 && window.Click(kScanButton)) {
      PrintStatus(window);
      exitCode = window.Text(kStatusLine) == ui::LoadString(30180) ? 0 : 1;
    }
    window.Close();
  });
  dialog.DoModal();
  ui::SetBackend(nullptr);
  return exitCode;
}

}  // namespace

int RunScan(const Args& args) { return RunHeadless(args, false); }

int RunUpdate(const Args& args) { return RunHeadless(args, true); }

int RunGui(const Args& args) {
  Options options;
  if (!ParseOptions(args, false, true, options))
    return Usage("gui [--file PATH | --url URL] [--light | --dark]");
  return RunWithWindows([&] {
    ApplySource(options);
    StandInEngine engine;
    RegisterElementFiles(engine);
    CCvoDialog::SetDefaultTheme(options.theme);
    CQelEluDlg dialog(&engine, nullptr, nullptr);
    dialog.DoModal();
    return 0;
  });
}

int RunSpacecraftList(const Args& args) {
  if (!args.empty()) return Usage("spacecraft-list takes no arguments");
  CQelEluDlg::UpdateSpacecraftList();
  std::string list = platform::JoinPath(CQelEluDlg::MakeTargetFileName("DERAVE7:solar\\spacecraft"),
                                        "spacecraft.txt");
  if (!platform::FileExists(list)) {
    std::fprintf(stderr, "devidu: no spacecraft folder: %s\n", platform::ParentFolder(list).c_str());
    return 1;
  }
  std::printf("%s\n", list.c_str());
  return 0;
}

}  // namespace devidu::app
