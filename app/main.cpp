// devidu: the data-update module's entry points as subcommands.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>

#include "app/CheckCommands.h"
#include "app/Commands.h"
#include "platform/Interruption.h"
#include "res/ModuleResources.h"

namespace devidu::app {

int Usage(const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "devidu: %s\n", problem.c_str());
  std::fputs(
      "usage:\n"
      "  devidu scan [--file PATH | --url URL]  scan for updates (headless)\n"
      "  devidu update [--file PATH | --url URL] [--yes] [--engine-log FILE]\n"
      "                                        scan, then install what is newer\n"
      "  devidu gui [--file PATH | --url URL] [--light | --dark]\n"
      "                                        the data update window\n"
      "  devidu spacecraft-list                rebuild the spacecraft list\n"
      "  devidu check [--url URL] [--prompt]   start-up data check (exit 0 new, 1 nothing new,\n"
      "                                        2 failed)\n"
      "  devidu updater-check [--url URL]      updater release check (exit 0 on 200)\n"
      "  devidu catalogue PATH                 list a catalogue file's entries\n"
      "  devidu settings get ROOT SECTION NAME  read a setting (ROOT 0 or 1)\n"
      "  devidu settings set ROOT SECTION NAME VALUE\n"
      "Honours XDG_DATA_HOME, XDG_CONFIG_HOME and TMPDIR.\n",
      stderr);
  return 2;
}

// An interrupted command has cleaned up on its way out; this is the one
// line that says so, and the status a shell expects of such a signal.
int ReportInterruption() {
  const int signal = devidu::platform::InterruptionSignal();
  const char* name = signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
  std::fprintf(stderr, "devidu: interrupted by %s; the run was stopped and cleaned up\n", name);
  return devidu::platform::InterruptionExitStatus();
}

}  // namespace devidu::app

int main(int argc, char** argv) {
  using namespace devidu::app;
  // Long work polls for these signals and stops cleanly at a block or step
  // boundary instead of dying in the middle of it.
  devidu::platform::InstallInterruptionHandlers();
  std::setlocale(LC_ALL, "");
  devidu::res::InstallResources();
  if (argc < 2) return Usage();
  const std::map<std::string, std::function<int(const Args&)>> commands = {
      {"catalogue", RunCatalogue},
      {"settings", RunSettings},
      {"scan", RunScan},
      {"update", RunUpdate},
      {"gui", RunGui},
      {"spacecraft-list", RunSpacecraftList},
      {"check", RunCheck},
      {"updater-check", RunUpdaterCheck},
  };
  auto it = commands.find(argv[1]);
  if (it == commands.end()) return Usage(std::string("unknown command: ") + argv[1]);
  const int code = it->second(Args(argv + 2, argv + argc));
  if (devidu::platform::InterruptionRequested()) return ReportInterruption();
  return code;
}
