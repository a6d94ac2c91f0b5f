// The help the host shows for the data update window and its settings
// dialog: a Japanese HTML page of ours, read offline in the desktop's
// browser. An installed program finds it at
// <prefix>/share/doc/devidu/help/index.html, beside <prefix>/bin where the
// executable lies; a program run from its build tree uses the page in the
// source tree.
#pragma once

#include <string>

#include "devidu/Export.h"

namespace devidu {

class DEVIDU_EXPORT HelpPage {
 public:
  // Section of the page for the settings dialog.
  static constexpr const char* kSettingsTopic = "settings";
  // The module's string (with the page's path for "%s") shown when the
  // desktop has no program that opens the page.
  static constexpr int kNoOpenerMessage = 30323;

  // The page's absolute path; empty when neither copy exists.
  static std::string Path();
  // Opens the page, at `topic` when not empty, through the back end's
  // road for addresses; false when there is no page. When nothing can open
  // it (no xdg-open, or one that finds no browser), a message box names
  // the page's path instead, so Help never does nothing.
  static bool Open(const std::string& topic = "");
};

}  // namespace devidu
