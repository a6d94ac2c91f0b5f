/*
 * Forwards each progress-bar call to the control's window by its id. With no window, the setters
 * do nothing and the getters report 0.
 */
#include "devidu/ui/ProgressControl.h"

namespace devidu::ui {

void ProgressControl::SetRange(int low, int high) {
  if (auto* w = Window()) w->ProgressSetRange(Id(), low, high);
}
void ProgressControl::GetRange(int& low, int& high) const {
  low = high = 0;
  if (auto* w = Window()) w->ProgressRange(Id(), &low, &high);
}
void ProgressControl::SetPos(int position) {
  if (auto* w = Window()) w->ProgressSetPos(Id(), position);
}
int ProgressControl::GetPos() const {
  auto* w = Window();
  return w ? w->ProgressPos(Id()) : 0;
}

}  // namespace devidu::ui
