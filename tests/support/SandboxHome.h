// A temporary home for one test: HOME, XDG_DATA_HOME, XDG_CONFIG_HOME,
// XDG_CONFIG_DIRS, XDG_STATE_HOME, XDG_RUNTIME_DIR and TMPDIR point into a fresh folder, so nothing a test
// does reaches the real home. The variables are restored and the folder is
// removed on destruction. The host's server URLs are set to a closed
// loopback port, so no test reaches beyond this machine by mistake.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace devidu::test {

// Where the host's URLs point inside a sandbox: a loopback port nothing
// listens on.
inline constexpr const char* kUnreachableCatalogueUrl = "http://127.0.0.1:9/update.ini";
inline constexpr const char* kUnreachableUpdaterUrl = "http://127.0.0.1:9/updater";

class SandboxHome {
 public:
  SandboxHome();
  ~SandboxHome();
  SandboxHome(const SandboxHome&) = delete;
  SandboxHome& operator=(const SandboxHome&) = delete;

  const std::string& Root() const { return root_; }
  std::string DataHome() const { return root_ + "/data"; }
  // Puts the data an installed planetarium ships with (samples/installed)
  // into the data home.
  void InstallSampleData() const;
  std::string ConfigHome() const { return root_ + "/config"; }
  // XDG_CONFIG_DIRS: the system's configuration, as an administrator sets it.
  std::string SystemConfig() const { return root_ + "/etc-xdg"; }
  std::string StateHome() const { return root_ + "/state"; }
  std::string TempDir() const { return root_ + "/tmp"; }
  std::string RuntimeDir() const { return root_ + "/run"; }
  // A path below Root(); parent folders are created.
  std::string Path(const std::string& relative) const;
  // Writes a file below Root() (parents created) and returns its path.
  std::string WriteFile(const std::string& relative, const std::string& bytes) const;

 private:
  std::string root_;
  std::map<std::string, std::optional<std::string>> saved_;
};

// Removes a folder tree (used for sandboxes and fixtures).
void RemoveTree(const std::string& path);
// Every file below a folder, as paths relative to it, sorted.
std::vector<std::string> ListTree(const std::string& path);

}  // namespace devidu::test
