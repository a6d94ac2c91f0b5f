// What the three prompts the host shows after its checks have in common:
// an icon in 30020, a check box 30017 ("do not show this again" or "do not
// check again") and the flag the host reads with GetUpdMsg.
//
// The flag is 0 at construction, follows the box while the dialog is open
// (1 ticked) and is inverted once by the button that closes the dialog. So
// after that button GetUpdMsg is 1 when the box was left clear (keep
// showing the prompt) and 0 when it was ticked (stop). Closed any other way
// (Escape, the close box: modal result 2) the flag is not inverted and
// equals the box's state.
#pragma once

#include "devidu/Export.h"
#include "devidu/ui/Dialog.h"
#include "devidu/ui/DialogWindow.h"

namespace devidu {

class DEVIDU_EXPORT PromptDialog : public ui::Dialog {
 public:
  static constexpr int kIcon = 30020;
  static constexpr int kCheckShowMessage = 30017;

  int GetUpdMsg() const { return updMsg_; }

 protected:
  // `icon` (with `iconResource` for a module icon) goes into 30020 when the
  // dialog opens.
  PromptDialog(int templateId, ui::Dialog* parent, ui::StockIcon icon, int iconResource = 0);

  // Puts the icon in; true to give the focus to the first tab stop.
  bool OnInitDialog() override;

  // The box was clicked: the flag follows it.
  void OnBnClickedCheckShowMessage();
  // A closing button: invert the flag, end with `result`.
  void InvertAndEnd(int result);

 private:
  ui::StockIcon icon_;
  int iconResource_;
  int updMsg_ = 0;
};

}  // namespace devidu
