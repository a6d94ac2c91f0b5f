#include "app/WindowSession.h"

#include <cstdlib>

#include "app/Console.h"
#include "app/ExitCode.h"
#include "devidu/host/RunControl.h"
#include "devidu/ui/Backend.h"
#ifdef DEVIDU_WITH_QT
#include "devidu/ui/qt/QtBackend.h"
#endif

namespace devidu::app {
namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

int RunWithWindows(const std::function<int()>& body) {
  // A window's event loop does not poll for signals: there, a signal ends
  // the program as it does any other, and nothing opens after one arrived.
  if (InterruptionRequested()) return 2;
  RemoveInterruptionHandlers();
#ifdef DEVIDU_WITH_QT
  if (!HasDisplay()) {
    PrintError(
        "devidu: no display: set DISPLAY or WAYLAND_DISPLAY "
        "(or QT_QPA_PLATFORM, e.g. offscreen)");
    return kExitFailed;
  }
  // QApplication keeps a reference to argc: both live as long as the program.
  static int qtArgc = 1;
  static char programName[] = "devidu";
  static char* qtArgv[] = {programName, nullptr};
  ui::qt::QtBackend backend(qtArgc, qtArgv);
  ui::SetBackend(&backend);
  const int result = body();
  ui::SetBackend(nullptr);
  return result;
#else
  (void)body;
  (void)HasDisplay;
  PrintError("devidu: built without the window back end");
  return kExitFailed;
#endif
}

}  // namespace devidu::app
