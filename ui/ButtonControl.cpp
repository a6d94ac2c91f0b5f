/*
 * Forwards check state and bitmaps to the dialog's window under the control's id; with no window,
 * reads give false and writes do nothing.
 */
#include "devidu/ui/ButtonControl.h"

namespace devidu::ui {

void ButtonControl::SetCheck(bool checked) {
  if (auto* w = Window()) w->SetChecked(Id(), checked);
}
bool ButtonControl::GetCheck() const {
  auto* w = Window();
  return w && w->IsChecked(Id());
}
bool ButtonControl::SetBitmaps(const std::array<std::string, 4>& names) {
  auto* w = Window();
  return w && w->SetButtonBitmaps(Id(), names);
}

}  // namespace devidu::ui
