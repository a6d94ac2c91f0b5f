// devidu: the data-update module's entry points as subcommands.
#include <clocale>
#include <csignal>

#include "app/CommandLine.h"
#include "app/Console.h"
#include "devidu/host/RunControl.h"
#include "devidu/res/ModuleResources.h"

namespace {

// An interrupted command has cleaned up on its way out; this is the one
// line that says so, and the status a shell expects of such a signal.
int ReportInterruption() {
  const int signal = devidu::InterruptionSignal();
  const char* name = signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
  // Partial downloads are not debris: the next run continues them.
  devidu::app::PrintError(std::string("devidu: interrupted by ") + name +
                          "; the run was stopped and cleaned up" +
                          (devidu::PartialDownloadsKept()
                               ? "; partial downloads are kept for the next update"
                               : ""));
  return devidu::InterruptionExitStatus();
}

}  // namespace

int main(int argc, char** argv) {
  // Long work polls for these signals and stops cleanly at a block or step
  // boundary instead of dying in the middle of it.
  devidu::InstallInterruptionHandlers();
  std::setlocale(LC_ALL, "");
  devidu::res::InstallResources();
  const int code = devidu::app::RunCommandLine(argc, argv);
  if (devidu::InterruptionRequested()) return ReportInterruption();
  return code;
}
