// The one interface a window system implements for the dialog framework, in
// the manner of a platform plug-in: it makes the peers of dialogs and shows
// the framework's stock windows. Two exist: HeadlessBackend (in memory, for
// tests and the command line) and qt::QtBackend (real windows).
//
// Exactly one back end is current at a time; the headless one is current
// until a program installs another with SetBackend.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "devidu/Export.h"
#include "devidu/ui/DialogWindow.h"
#include "devidu/ui/MessageBoxRequest.h"
#include "devidu/ui/OpenFileRequest.h"
#include "devidu/ui/UserFeedback.h"

namespace devidu::ui {

class Dialog;
struct DialogTemplate;

class DEVIDU_EXPORT Backend {
 public:
  virtual ~Backend() = default;

  // Builds the window of `owner` from `tmpl`, hidden, with every control
  // at its place. `parent` may be null.
  virtual std::unique_ptr<DialogWindow> CreateDialogWindow(Dialog& owner,
                                                           const DialogTemplate& tmpl,
                                                           DialogWindow* parent) = 0;
  // Shows a message box and waits for the answer.
  virtual Answer ShowMessageBox(const MessageBoxRequest& request) = 0;
  // The chosen full path, or nullopt when the user cancelled.
  virtual std::optional<std::string> ShowOpenFileDialog(const OpenFileRequest& request) = 0;
  // Runs every pending window message and returns at once; never waits.
  virtual void PumpMessages() = 0;
  // Opens a web address that OpenWebAddress has already vetted. `failed`
  // (when set) runs if nothing could open it: at once when the desktop has
  // no opener, or later, from the message loop, when the opener started
  // reports that it found no program for the address.
  virtual void OpenUrl(const std::string& url, const std::function<void()>& failed) = 0;
  // Base units of the framework's default dialog font.
  virtual BaseUnits DefaultBaseUnits() const = 0;
  // Where an update run stands (UserFeedback::ShowRunProgress); a back end
  // with a progress bar of its own has nothing more to show. Default:
  // nothing.
  virtual void ShowRunProgress(const RunProgress& progress) { (void)progress; }
};

// The current back end (never null).
DEVIDU_EXPORT Backend& CurrentBackend();
// Installs `backend` (not owned; must outlive its use); null returns to the
// built-in headless back end.
DEVIDU_EXPORT void SetBackend(Backend* backend);
// While a socket call of the module waits, runs `paint` between short
// slices of the wait, so a window back end can repaint (it must not take
// user input). Empty: plain waiting.
DEVIDU_EXPORT void SetPaintWhileWaiting(std::function<void()> paint);

}  // namespace devidu::ui
