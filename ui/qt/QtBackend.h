// The Qt 6 Widgets back end: real windows built from the same templates as
// the headless back end. A program chooses it at start:
//
//   devidu::ui::qt::QtBackend backend(argc, argv);
//   devidu::ui::SetBackend(&backend);
//
// It creates the QApplication when none exists yet (named for the desktop:
// its windows report the launcher's id, kDesktopFileName, as their
// application id and kApplicationName as their WM_CLASS, which the
// launcher's StartupWMClass names), loads Qt's own
// Japanese texts in a Japanese locale (QtTranslations), and while it lives the
// socket layer's blocking waits let windows repaint (paint and timer
// events only, never user input).
#pragma once

#include <memory>

#include "devidu/Export.h"
#include "devidu/ui/Backend.h"

class QApplication;

namespace devidu::ui::qt {

// The launcher's id (com.example.devidu.desktop without ".desktop").
inline constexpr const char* kDesktopFileName = "com.example.devidu";
// The application's name: the class of its windows' WM_CLASS.
inline constexpr const char* kApplicationName = "devidu";

class DEVIDU_EXPORT QtBackend : public Backend {
 public:
  QtBackend(int& argc, char** argv);
  QtBackend();
  ~QtBackend() override;

  std::unique_ptr<DialogWindow> CreateDialogWindow(Dialog& owner, const DialogTemplate& tmpl,
                                                   DialogWindow* parent) override;
  // A box shows over the window it belongs to (the modal dialog, else the
  // active window) in that window's palette, so a box of the dark look is
  // dark; a request's details are its "details" part.
  Answer ShowMessageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> ShowOpenFileDialog(const OpenFileRequest& request) override;
  void PumpMessages() override;
  // Through xdg-open when there is one, watching its exit status (it fails
  // when it finds no program for the address); else through Qt's own
  // choice of opener, which fails at once when there is none.
  void OpenUrl(const std::string& url, const std::function<void()>& failed) override;
  BaseUnits DefaultBaseUnits() const override;

 private:
  std::unique_ptr<QApplication> ownApplication_;
};

}  // namespace devidu::ui::qt
