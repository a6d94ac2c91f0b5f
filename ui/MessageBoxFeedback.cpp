#include "devidu/ui/MessageBoxFeedback.h"

#include "devidu/ui/Backend.h"
#include "devidu/ui/MessageBox.h"

namespace devidu::ui {

Answer MessageBoxFeedback::ShowMessage(int stringId, Icon icon, Buttons buttons,
                                       const std::vector<std::string>& args) {
  return MessageBoxForId(stringId, icon, buttons, args);
}

Answer MessageBoxFeedback::ShowText(const std::string& text, Icon icon, Buttons buttons) {
  return MessageBoxForText(text, icon, buttons);
}

void MessageBoxFeedback::SetStatus(int) {}
void MessageBoxFeedback::EnableProgress(bool) {}
void MessageBoxFeedback::SetProgressRange(int, int) {}
void MessageBoxFeedback::SetProgress(int) {}
void MessageBoxFeedback::Pump() {}

void MessageBoxFeedback::ShowRunProgress(const RunProgress& progress) {
  CurrentBackend().ShowRunProgress(progress);
}

}  // namespace devidu::ui
