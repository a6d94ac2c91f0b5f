// The Qt 6 Widgets back end: real windows built from the same templates as
// the headless back end. A program chooses it at start:
//
//   devidu::ui::qt::QtBackend backend(argc, argv);
//   devidu::ui::SetBackend(&backend);
//
// It creates the QApplication when none exists yet, loads Qt's own
// Japanese texts in a Japanese locale (QtTranslations), and while it lives the
// socket layer's blocking waits let windows repaint (paint and timer
// events only, never user input).
#pragma once

#include <memory>

#include "devidu/Export.h"
#include "devidu/ui/Backend.h"

class QApplication;

namespace devidu::ui::qt {

class DEVIDU_EXPORT QtBackend : public Backend {
 public:
  QtBackend(int& argc, char** argv);
  QtBackend();
  ~QtBackend() override;

  std::unique_ptr<DialogWindow> CreateDialogWindow(Dialog& owner, const DialogTemplate& tmpl,
                                                   DialogWindow* parent) override;
  Answer ShowMessageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> ShowOpenFileDialog(const OpenFileRequest& request) override;
  void PumpMessages() override;
  void OpenUrl(const std::string& url) override;
  BaseUnits DefaultBaseUnits() const override;

 private:
  std::unique_ptr<QApplication> ownApplication_;
};

}  // namespace devidu::ui::qt
