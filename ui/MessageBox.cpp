#include "ui/MessageBox.h"

#include "ui/Backend.h"
#include "ui/Resources.h"

namespace devidu::ui {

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
        if (next < args.size()) out += args[next++];
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

Answer MessageBoxForId(int stringId, Icon icon, Buttons buttons,
                       const std::vector<std::string>& args) {
  MessageBoxRequest request;
  request.stringId = stringId;
  request.title = kMessageBoxTitle;
  request.text = FormatMessageText(Resources::String(stringId), args);
  request.icon = icon;
  request.buttons = buttons;
  return CurrentBackend().ShowMessageBox(request);
}

Answer MessageBoxForText(const std::string& text, Icon icon, Buttons buttons) {
  MessageBoxRequest request;
  request.title = kMessageBoxTitle;
  request.text = text;
  request.icon = icon;
  request.buttons = buttons;
  return CurrentBackend().ShowMessageBox(request);
}

}  // namespace devidu::ui
