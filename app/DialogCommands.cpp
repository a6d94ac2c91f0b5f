// The data update dialog from the command line:
//   devidu scan   [--file PATH | --url URL] [--json]
//   devidu update [--file PATH | --url URL] [--yes] [--engine-log FILE] [--json]
//                 [--progress | --no-progress]
//   devidu gui    [--file PATH | --url URL] [--light | --dark] [--screenshot FILE.png]
//   devidu spacecraft-list
// Rows print as "[x]", "[ ]" or "[-]" (checked, unchecked, disabled) and the
// row text, status lines as "status: TEXT" (stdout); every message box as
// "devidu: [ID] TEXT" (stderr).
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iostream>

#include "app/Commands.h"
#include "app/Console.h"
#include "app/DialogRun.h"
#include "app/ExitCode.h"
#include "app/JsonReport.h"
#include "app/ProgressLine.h"
#include "app/Screenshot.h"
#include "app/WindowSession.h"
#include "devidu/apply/SpacecraftList.h"
#include "devidu/catalogue/ScanRow.h"
#include "devidu/catalogue/SettingNames.h"
#include "devidu/dialog/CQelEluDlg.h"
#include "devidu/host/CCommonNetwork.h"
#include "devidu/host/CCvoDialog.h"
#include "devidu/host/CRegistry.h"
#include "devidu/host/StandInEngine.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Text.h"

namespace devidu::app {
namespace {

constexpr int kCatalogueUrlKind = 2;  // CCommonNetwork::GetURL: the catalogue

// The source named on the command line holds for this run only: the
// settings store keeps the user's own choice.
void ChooseSourceForRun(const SourceOptions& source) {
  if (!source.File.empty()) {
    char resolved[PATH_MAX];
    const std::string path = ::realpath(source.File.c_str(), resolved) ? resolved : source.File;
    CRegistry::OverrideForProcess(1, names::kCvoelu, names::kUpdateViaNet, "0");
    CRegistry::OverrideForProcess(1, names::kCvoelu, names::kUpdateFile, path);
  }
  if (!source.Url.empty()) {
    CRegistry::OverrideForProcess(1, names::kCvoelu, names::kUpdateViaNet, "1");
    CCommonNetwork::OverrideURL(kCatalogueUrlKind, source.Url);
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

// The dialog pads each name to w UTF-16 code units, the columns of its
// fixed-pitch font. A terminal shows a wide character in two columns, so the
// names are padded again by display width to the widest of them (at least
// w): the KB column and the dates line up, and a row of narrow characters
// stays as the dialog made it.
void PrintRows(const DialogRunReport& report) {
  struct Row {
    const char* mark;
    bool padded;       // false: a row that is not an entry's, printed as it is
    std::string name;
    std::string rest;  // " %4luKB  (date)", or the whole text
  };
  std::vector<Row> rows;
  int column = 0;
  for (std::size_t i = 0; i < report.Rows.size(); ++i) {
    const ui::HeadlessRow& row = report.Rows[i];
    const char* mark = !row.enabled ? "[-]" : row.check == 1 ? "[x]" : "[ ]";
    const std::string rest = i < report.Entries.size() ? FormatScanRow(report.Entries[i], 0) : "";
    if (rest.empty() || !row.text.ends_with(rest)) {
      rows.push_back({mark, false, "", row.text});
      continue;
    }
    const std::string cell = row.text.substr(0, row.text.size() - rest.size());
    const std::string name(platform::TrimRight(cell));
    column = std::max({column, static_cast<int>(platform::Utf16Length(cell)), DisplayWidth(name)});
    rows.push_back({mark, true, name, rest});
  }
  for (const Row& row : rows)
    PrintResult(std::string(row.mark) + " " + (row.padded ? PadToWidth(row.name, column) : "") +
                row.rest);
}

// Shows a message box on the terminal. Questions are answered yes with
// --yes, asked when standard input is a terminal, and answered no otherwise.
ui::Answer AnswerBox(const ui::MessageBoxRequest& box, bool yes) {
  PrintError(FormatMessageLine(box.stringId, box.text));
  if (box.buttons == ui::Buttons::Ok) return ui::Answer::Ok;
  const ui::Answer agree = box.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
  const ui::Answer decline =
      box.buttons == ui::Buttons::YesNo ? ui::Answer::No : ui::Answer::Cancel;
  if (yes) return agree;
  if (!::isatty(STDIN_FILENO)) return decline;
  PrintPrompt("続行しますか？ (y/N) ");
  std::string line;
  std::getline(std::cin, line);
  return (line == "y" || line == "Y" || line == "yes") ? agree : decline;
}

struct HeadlessRequest {
  SourceOptions Source;
  bool Update = false;
  bool Yes = false;
  bool Json = false;
  std::string EngineLog;
  bool Progress = false;
};

int RunHeadless(const HeadlessRequest& request) {
  ChooseSourceForRun(request.Source);
  StandInEngine engine;
  if (!request.EngineLog.empty() && !engine.SetLogFile(request.EngineLog)) {
    PrintError(FormatErrorLine("cannot write " + request.EngineLog));
    return kExitFailed;
  }
  RegisterElementFiles(engine);

  DialogRun::Hooks hooks;
  hooks.Answer = [&](const ui::MessageBoxRequest& box) { return AnswerBox(box, request.Yes); };
  if (!request.Json) {
    hooks.Scanned = [](const DialogRunReport& report) {
      PrintRows(report);
      PrintResult("status: " + report.ScanStatus);
    };
    hooks.Status = [](const std::string& status) {
      ClearTransientLine();
      PrintResult("status: " + status);
    };
  }
  ProgressLine progress;
  if (request.Progress) {
    hooks.Progress = [&](const ui::RunProgress& where, const std::string& name) {
      progress.Show(where, name);
    };
  }
  const DialogRunReport report = DialogRun::Run(engine, request.Update, hooks);
  progress.Finish();
  if (request.Json) PrintResultText(MakeJsonReport(report, request.Update));
  return DialogRun::ExitCode(report.Result);
}

}  // namespace

int RunScan(const ScanOptions& options) {
  return RunHeadless({options.Source, false, false, options.Json, {}, false});
}

int RunUpdate(const UpdateOptions& options) {
  // The progress line is for a person watching stderr.
  const bool progress = options.Progress.value_or(::isatty(STDERR_FILENO) == 1);
  return RunHeadless(
      {options.Source, true, options.Yes, options.Json, options.EngineLog, progress});
}

int RunGui(const GuiOptions& options) {
  const bool picture = !options.Screenshot.empty();
  if (picture && !UseOffscreenScreen()) {
    PrintError(FormatErrorLine("cannot set up the offscreen screen"));
    return kExitFailed;
  }
  return RunWithWindows([&] {
    ChooseSourceForRun(options.Source);
    StandInEngine engine;
    RegisterElementFiles(engine);
    CCvoDialog::SetDefaultTheme(options.Theme);
    CQelEluDlg dialog(&engine, nullptr, nullptr);
    if (picture) {
      if (SaveDialogPicture(dialog, options.Screenshot)) return kExitDone;
      PrintError(FormatErrorLine("cannot write " + options.Screenshot));
      return kExitFailed;
    }
    dialog.DoModal();
    return kExitDone;
  });
}

int RunSpacecraftList() {
  const std::string list = platform::JoinPath(
      CQelEluDlg::MakeTargetFileName("DERAVE7:solar\\spacecraft"), "spacecraft.txt");
  switch (RebuildSpacecraftList()) {
    case SpacecraftListResult::Written:
      PrintResult(list);
      return kExitDone;
    case SpacecraftListResult::NoFolder:
      PrintError(FormatErrorLine("no spacecraft folder: " + platform::ParentFolder(list)));
      return kExitNothingNewer;
    case SpacecraftListResult::WriteFailed:
      break;
  }
  PrintError("devidu: cannot write the spacecraft list " + list);
  return kExitFailed;
}

}  // namespace devidu::app
