// A read-only rich text pane. With automatic URL detection on, web
// addresses in its text (see FindWebAddresses) show as links; with link
// events on, mouse actions on a link reach the dialog's MapLink handler.
// Positions are UTF-16 code units; a line break counts as one character.
#pragma once

#include <string>

#include "devidu/Export.h"
#include "devidu/ui/Control.h"

namespace devidu::ui {

class DEVIDU_EXPORT RichEditControl : public Control {
 public:
  void SetAutoUrlDetect(bool on);
  void SetLinkEvents(bool on);
  CharRange GetSel() const;
  void SetSel(CharRange range);
  std::string GetSelText() const;
};

}  // namespace devidu::ui
