/*
 * Sends messages, given by string id or as text, to the back end's message boxes and hands back
 * the user's answer. The status, progress and pump hooks are empty, so the checks that use this
 * object show boxes only.
 */
#include "checks/MessageBoxFeedback.h"

#include "ui/MessageBox.h"

namespace devidu {

ui::Answer MessageBoxFeedback::ShowMessage(int stringId, ui::Icon icon, ui::Buttons buttons,
                                           const std::vector<std::string>& args) {
  return ui::MessageBoxForId(stringId, icon, buttons, args);
}

ui::Answer MessageBoxFeedback::ShowText(const std::string& text, ui::Icon icon,
                                        ui::Buttons buttons) {
  return ui::MessageBoxForText(text, icon, buttons);
}

void MessageBoxFeedback::SetStatus(int) {}
void MessageBoxFeedback::EnableProgress(bool) {}
void MessageBoxFeedback::SetProgressRange(int, int) {}
void MessageBoxFeedback::SetProgress(int) {}
void MessageBoxFeedback::Pump() {}

}  // namespace devidu
