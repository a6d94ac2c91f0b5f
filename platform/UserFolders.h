// Per-user folders, from the XDG base directory variables.
#pragma once

#include <string>
#include <vector>

namespace devidu::platform {

// $XDG_DATA_HOME, else $HOME/.local/share. Empty when neither can be found.
std::string LocalAppDataFolder();
// $XDG_CONFIG_HOME, else $HOME/.config.
std::string ConfigFolder();
// The folders of $XDG_CONFIG_DIRS (absolute entries only, in order), else
// "/etc/xdg": where an administrator puts configuration for every user.
std::vector<std::string> ConfigDirs();
// $XDG_STATE_HOME, else $HOME/.local/state.
std::string StateFolder();
// $TMPDIR, else /tmp.
std::string TempFolder();

}  // namespace devidu::platform
