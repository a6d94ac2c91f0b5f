// Per-user folders, from the XDG base directory variables.
#pragma once

#include <string>

namespace devidu::platform {

// $XDG_DATA_HOME, else $HOME/.local/share. Empty when neither can be found.
std::string LocalAppDataFolder();
// $XDG_CONFIG_HOME, else $HOME/.config.
std::string ConfigFolder();
// $TMPDIR, else /tmp.
std::string TempFolder();

}  // namespace devidu::platform
