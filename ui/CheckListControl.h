// A list box whose rows carry a check mark and an enabled state. Rows keep
// their order (the list never sorts). A disabled row refuses the user's
// check mark; programs may still set it.
#pragma once

#include <string>

#include "devidu/Export.h"
#include "devidu/ui/Control.h"

namespace devidu::ui {

class DEVIDU_EXPORT CheckListControl : public Control {
 public:
  // Appends a row; its index, or -1 without a window.
  int AddString(const std::string& text);
  int GetCount() const;
  std::string GetText(int row) const;
  void ResetContent();
  // State 0 unchecked, 1 checked.
  void SetCheck(int row, int state);
  int GetCheck(int row) const;
  void Enable(int row, bool enable);
  bool IsEnabled(int row) const;
  int GetItemHeight() const;
  void SetItemHeight(int height);

  using Control::Enable;
  using Control::IsEnabled;
};

}  // namespace devidu::ui
