/*
 * Reduces the host's theme call to one on/off switch of the control's visual styles.
 */
#include "devidu/host/CCvoTheme.h"

namespace devidu {

void CCvoTheme::SetWindowTheme(ui::Control& control, const std::string& subAppName,
                               const std::string& subIdList) {
  control.SetVisualStyles(!(subAppName.empty() && subIdList.empty()));
}

}  // namespace devidu
