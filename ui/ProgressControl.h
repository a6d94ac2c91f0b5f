// A progress bar: a range and a position within it.
#pragma once

#include "devidu/Export.h"
#include "devidu/ui/Control.h"

namespace devidu::ui {

class DEVIDU_EXPORT ProgressControl : public Control {
 public:
  void SetRange(int low, int high);
  void GetRange(int& low, int& high) const;
  void SetPos(int position);
  int GetPos() const;
};

}  // namespace devidu::ui
