// A handle on one control of a dialog, by id. Handles are cheap and do not
// own the control; every operation does nothing (and reads as empty) until
// the handle is attached and while the dialog's window does not exist.
#pragma once

#include <string>

#include "devidu/Export.h"
#include "devidu/ui/DialogWindow.h"

namespace devidu::ui {

class Dialog;

class DEVIDU_EXPORT Control {
 public:
  Control() = default;
  virtual ~Control() = default;

  void Attach(Dialog& dialog, int id);
  bool IsAttached() const { return dialog_ != nullptr; }
  int Id() const { return id_; }
  Dialog* Owner() const { return dialog_; }

  void Enable(bool enable);
  bool IsEnabled() const;
  void SetText(const std::string& text);
  std::string Text() const;
  void SetFocus();
  void SetFont(const FontSpec& font);
  FontSpec Font() const;
  // The control's rectangle in the dialog's client pixels.
  Rect ClientRect() const;
  int TextWidth(const std::string& text) const;
  void SetVisualStyles(bool on);
  void SetBackgroundColor(Rgb color);
  void SetIcon(StockIcon icon, int resourceId = 0);

 protected:
  DialogWindow* Window() const;

 private:
  Dialog* dialog_ = nullptr;
  int id_ = 0;
};

}  // namespace devidu::ui
