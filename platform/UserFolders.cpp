/*
 * Resolves per-user and system folders from the XDG base directory variables. AbsoluteEnv is the
 * common filter: a variable counts only when it holds an absolute path, and its trailing slashes
 * are removed. UnderHome falls back to a path below the home folder and returns empty when there
 * is no home either.
 */
#include "devidu/platform/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "devidu/platform/Files.h"

namespace devidu::platform {
namespace {

// An XDG variable counts only when it holds an absolute path.
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  std::string path(value);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string HomeFolder() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return home;
  // The password entry is consulted only when HOME is unset or relative.
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
    return pw->pw_dir;
  return {};
}

std::string UnderHome(const char* variable, const char* fallback) {
  std::string path = AbsoluteEnv(variable);
  if (!path.empty()) return path;
  std::string home = HomeFolder();
  return home.empty() ? std::string() : JoinPath(home, fallback);
}

}  // namespace

std::string LocalAppDataFolder() { return UnderHome("XDG_DATA_HOME", ".local/share"); }

std::string ConfigFolder() { return UnderHome("XDG_CONFIG_HOME", ".config"); }

std::vector<std::string> ConfigDirs() {
  std::vector<std::string> folders;
  const char* value = std::getenv("XDG_CONFIG_DIRS");
  std::string_view rest = value == nullptr ? std::string_view() : std::string_view(value);
  // Splits on ':'; for example "a::/etc/xdg/:/opt" yields "/etc/xdg" and "/opt", with the relative
  // and empty entries dropped.
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    std::string folder(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    // Relative entries are invalid and ignored, as the base directory rules say.
    if (folder.empty() || folder[0] != '/') continue;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    folders.push_back(std::move(folder));
  }
  // An unset, empty or all-relative variable falls back to the default.
  if (folders.empty()) folders.push_back("/etc/xdg");
  return folders;
}
std::string StateFolder() { return UnderHome("XDG_STATE_HOME", ".local/state"); }

std::string TempFolder() {
  std::string tmp = AbsoluteEnv("TMPDIR");
  return tmp.empty() ? "/tmp" : tmp;
}

}  // namespace devidu::platform
