// Message boxes for string-table texts, shown by the current back end.
#pragma once

#include <string>
#include <vector>

#include "devidu/Export.h"
#include "devidu/ui/UserFeedback.h"

namespace devidu::ui {

// Title of every message box of the module.
inline constexpr const char* kMessageBoxTitle = "Celvaro";

// Replaces each "%s" and "%d" of `format` with the next of `args` in turn
// ("%%" gives "%"); a directive without an argument left becomes empty.
DEVIDU_EXPORT std::string FormatMessageText(const std::string& format, const std::vector<std::string>& args);

// Shows string `stringId` formatted with `args`, with `details` as the
// box's details part (none when empty), and returns the answer. Once the
// run is interrupted (platform/Interruption.h) nothing is shown: OK boxes
// answer OK, questions are declined (Cancel, No).
DEVIDU_EXPORT Answer MessageBoxForId(int stringId, Icon icon, Buttons buttons,
                       const std::vector<std::string>& args = {},
                       const std::vector<std::string>& details = {});
// Shows a text that is not in the string table.
DEVIDU_EXPORT Answer MessageBoxForText(const std::string& text, Icon icon, Buttons buttons,
                                       const std::vector<std::string>& details = {});

}  // namespace devidu::ui
