// The subcommands of the `devidu` executable. CommandLine parses the
// arguments into these options; each command returns the process's exit
// code (ExitCode.h).
#pragma once

#include <optional>
#include <string>

namespace devidu::app {

// The update source for one run: a catalogue file or a catalogue URL
// (at most one). Neither is stored in the settings.
struct SourceOptions {
  std::string File;
  std::string Url;
};

struct ScanOptions {
  SourceOptions Source;
  bool Json = false;  // one JSON document on stdout instead of rows
};

struct UpdateOptions {
  SourceOptions Source;
  bool Yes = false;       // answer questions yes
  std::string EngineLog;  // log every engine command to this file
  bool Json = false;
  // The progress line on stderr: forced on or off; unset: when stderr is a
  // terminal.
  std::optional<bool> Progress;
};

struct GuiOptions {
  SourceOptions Source;
  int Theme = 1;           // 1 light, 0 dark
  std::string Screenshot;  // PNG of the window as it first appears; no display needed
};

struct CheckOptions {
  std::string Url;
  bool Prompt = false;
  bool Notify = false;  // a desktop notification when newer data are found
  bool Last = false;    // print the last check's record instead of checking
};

// devidu schedule on|off|status: the daily check's systemd user timer.
struct ScheduleOptions {
  enum class Action { On, Off, Status };
  Action What = Action::Status;
};

struct UpdaterCheckOptions {
  std::string Url;
};

struct CatalogueOptions {
  std::string Path;
  bool Seal = false;  // rewrite SIZE and SHA256 from the data files instead of listing
};

struct SettingsOptions {
  bool Set = false;  // false: get
  int Root = 1;
  std::string Section;
  std::string Name;
  std::string Value;
};

int RunScan(const ScanOptions& options);
int RunUpdate(const UpdateOptions& options);
int RunGui(const GuiOptions& options);
int RunSpacecraftList();
int RunCheck(const CheckOptions& options);
int RunSchedule(const ScheduleOptions& options);
int RunUpdaterCheck(const UpdaterCheckOptions& options);
int RunCatalogue(const CatalogueOptions& options);
int RunCatalogueSeal(const CatalogueOptions& options);
int RunKeys();
int RunSettings(const SettingsOptions& options);

}  // namespace devidu::app
