/*
 * Formats string-table texts and hands message boxes to the current back end, unless the run has
 * been interrupted. Both entry points first ask Suppressed, which answers for the user once an
 * interruption is requested. Otherwise they fill a MessageBoxRequest with the module title, text,
 * icon, buttons and details, and return whatever the back end's ShowMessageBox answers.
 */
#include "devidu/ui/MessageBox.h"

#include "devidu/platform/Interruption.h"
#include "devidu/ui/Backend.h"
#include "devidu/ui/Resources.h"

namespace devidu::ui {

// The format "%s of %d%%" with args {"3", "10"} gives "3 of 10%". A lone '%' at the very end, or
// '%' before any other character, is copied as it stands.
std::string FormatMessageText(const std::string& format, const std::vector<std::string>& args) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '%' && i + 1 < format.size()) {
      const char d = format[i + 1];
      if (d == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (d == 's' || d == 'd') {
        // A directive with no argument left takes nothing and adds nothing, and extra arguments
        // are ignored.
        if (next < args.size()) out += args[next++];
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

namespace {

// An interrupted run tells the user once, where the program ends; the
// failures the interruption causes on its way out are not news to anyone.
// A question counts as declined, so nothing new starts.
bool Suppressed(Buttons buttons, Answer& answer) {
  if (!platform::InterruptionRequested()) return false;
  // An OK box answers Ok, Yes/No answers No, and OK/Cancel answers Cancel.
  answer = buttons == Buttons::Ok      ? Answer::Ok
           : buttons == Buttons::YesNo ? Answer::No
                                       : Answer::Cancel;
  return true;
}

}  // namespace

Answer MessageBoxForId(int stringId, Icon icon, Buttons buttons,
                       const std::vector<std::string>& args,
                       const std::vector<std::string>& details) {
  if (Answer answer; Suppressed(buttons, answer)) return answer;
  MessageBoxRequest request;
  request.stringId = stringId;
  request.title = kMessageBoxTitle;
  request.text = FormatMessageText(Resources::String(stringId), args);
  request.icon = icon;
  request.buttons = buttons;
  request.details = details;
  return CurrentBackend().ShowMessageBox(request);
}

Answer MessageBoxForText(const std::string& text, Icon icon, Buttons buttons,
                         const std::vector<std::string>& details) {
  if (Answer answer; Suppressed(buttons, answer)) return answer;
  // stringId keeps its default of 0 here, which marks a text not taken from the string table.
  MessageBoxRequest request;
  request.title = kMessageBoxTitle;
  request.text = text;
  request.icon = icon;
  request.buttons = buttons;
  request.details = details;
  return CurrentBackend().ShowMessageBox(request);
}

}  // namespace devidu::ui
