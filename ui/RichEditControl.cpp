/*
 * Forwards each rich-edit call to the control's window by its id. Without a window, the setters do
 * nothing and the getters give a default CharRange or empty text.
 */
#include "devidu/ui/RichEditControl.h"

namespace devidu::ui {

void RichEditControl::SetAutoUrlDetect(bool on) {
  if (auto* w = Window()) w->RichSetAutoUrlDetect(Id(), on);
}
void RichEditControl::SetLinkEvents(bool on) {
  if (auto* w = Window()) w->RichSetLinkEvents(Id(), on);
}
CharRange RichEditControl::GetSel() const {
  auto* w = Window();
  return w ? w->RichSelection(Id()) : CharRange{};
}
void RichEditControl::SetSel(CharRange range) {
  if (auto* w = Window()) w->RichSetSelection(Id(), range);
}
std::string RichEditControl::GetSelText() const {
  auto* w = Window();
  return w ? w->RichSelectedText(Id()) : std::string();
}

}  // namespace devidu::ui
