// devidu: the data-update module's entry points as subcommands.
#include <clocale>
#include <cstdio>
#include <functional>
#include <map>

#include "app/CheckCommands.h"
#include "app/Commands.h"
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
      "Honours XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR and TMPDIR.\n",
      stderr);
  return 2;
}

}  // namespace devidu::app

int main(int argc, char** argv) {
  using namespace devidu::app;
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
  return it->second(Args(argv + 2, argv + argc));
}
