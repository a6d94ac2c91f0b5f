#include "app/WindowSession.h"

#include <unistd.h>

#include <cstdlib>

#include "app/Console.h"
#include "app/ExitCode.h"
#include "devidu/host/RunControl.h"
#include "devidu/ui/Backend.h"
#ifdef DEVIDU_WITH_QT
#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <memory>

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

#ifdef DEVIDU_WITH_QT
// How often windows that refused to close are asked again after a signal.
constexpr int kCloseAgainMs = 50;

// Ends the session of windows on SIGINT, SIGTERM or SIGHUP as the command
// line ends its run. The handlers stay the command line's (they record the
// signal; the run under way stops at its next block, as after the user's
// cancel) and write the signal's number to the wake pipe, which the event
// loop watches: from then on every window is closed as soon as it lets
// itself be closed. A window refuses while its run winds down and closes
// once the run has stopped and cleaned up; one that opens later (a prompt)
// goes the same way.
class SignalEndsWindows {
 public:
  SignalEndsWindows() {
    const int wake = InterruptionWakeDescriptor();
    if (wake < 0) {
      // Nothing would wake the event loop: a signal ends the program at
      // once, as it does any other program's.
      RemoveInterruptionHandlers();
      return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(wake, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, wake] {
      unsigned char numbers[16];
      ssize_t count = 0;
      while ((count = ::read(wake, numbers, sizeof numbers)) > 0)
        if (signal_ == 0) signal_ = numbers[0];
      if (signal_ == 0) return;
      CloseWindows();
      closeAgain_.start(kCloseAgainMs);
    });
    QObject::connect(&closeAgain_, &QTimer::timeout, [this] { CloseWindows(); });
  }

  // The first signal that arrived while the windows were open, 0 when none.
  int Signal() const { return signal_; }

 private:
  // The innermost first: a question or message box, then the window that
  // opened it. Each window closes as its user's close would, so a dialog
  // decides for itself (and a question closes as declined).
  // A close that turns the event loop may come back here: the outer call
  // finishes the round.
  void CloseWindows() {
    if (closing_) return;
    closing_ = true;
    for (QWidget* last = nullptr; QWidget* modal = QApplication::activeModalWidget(); last = modal)
      if (modal == last || !modal->close()) break;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible() && !window->isModal() && !window->close()) break;
    closing_ = false;
  }

  std::unique_ptr<QSocketNotifier> notifier_;
  QTimer closeAgain_;
  int signal_ = 0;
  bool closing_ = false;
};
#endif

}  // namespace

int RunWithWindows(const std::function<int()>& body) {
  // Nothing opens after a signal arrived.
  if (InterruptionRequested()) return 2;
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
  // Watched before the flag is looked at again: a signal from then on
  // wakes the event loop.
  SignalEndsWindows signalEnds;
  if (InterruptionRequested()) return 2;
  ui::SetBackend(&backend);
  const int result = body();
  ui::SetBackend(nullptr);
  // A signal that came after the user cancelled a run found the flag set
  // by the cancel, which the window cleared once the run had stopped: the
  // program still ends as that signal asked.
  if (signalEnds.Signal() != 0 && !InterruptionRequested())
    RequestInterruption(signalEnds.Signal());
  return result;
#else
  (void)body;
  (void)HasDisplay;
  PrintError("devidu: built without the window back end");
  return kExitFailed;
#endif
}

}  // namespace devidu::app
