/*
 * Gives each test a private home folder and restores the process environment afterwards. The
 * constructor makes a unique folder with mkdtemp, records the prior value of each XDG, HOME and
 * TMPDIR variable, creates the matching subfolder and points the variable at it, then writes
 * unreachable server URLs through CRegistry. The destructor puts each variable back, or unsets it
 * if it had been unset, and removes the tree. RemoveTree and ListTree are free helpers that ignore
 * filesystem errors.
 */
#include "tests/support/SandboxHome.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "devidu/host/CRegistry.h"
#include "devidu/platform/Files.h"

namespace devidu::test {
namespace fs = std::filesystem;

SandboxHome::SandboxHome() {
  const char* base = std::getenv("TMPDIR");
  // A TMPDIR that is unset or relative is ignored, which gives "/tmp/devidu-test-XXXXXX".
  std::string pattern = std::string(base && base[0] == '/' ? base : "/tmp") + "/devidu-test-XXXXXX";
  // mkdtemp rewrites the X's in place, so it needs a writable, NUL-terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = name.data();
  const std::map<std::string, std::string> vars = {
      {"HOME", root_ + "/home"},         {"XDG_DATA_HOME", DataHome()},
      {"XDG_CONFIG_HOME", ConfigHome()}, {"XDG_RUNTIME_DIR", RuntimeDir()},
      {"XDG_STATE_HOME", StateHome()},   {"TMPDIR", TempDir()},
      // Keys an administrator trusts on this machine must not reach a test.
      {"XDG_CONFIG_DIRS", SystemConfig()}};
  for (const auto& [var, value] : vars) {
    const char* old = std::getenv(var.c_str());
    // nullopt marks a variable that was unset, so the destructor unsets it rather than setting it
    // to an empty value.
    saved_[var] = old ? std::optional<std::string>(old) : std::nullopt;
    fs::create_directories(value);
    ::setenv(var.c_str(), value.c_str(), 1);
  }
  // Replacing the permissions gives mode 0700, which the XDG base directory spec requires for the
  // runtime directory.
  fs::permissions(RuntimeDir(), fs::perms::owner_all, fs::perm_options::replace);
  // The vendor's servers are never asked from a test: unless a test names
  // its own server, the host's URLs point at a closed loopback port.
  CRegistry::Write("Network", "CatalogueUrl", kUnreachableCatalogueUrl);
  CRegistry::Write("Network", "UpdaterUrl", kUnreachableUpdaterUrl);
}

SandboxHome::~SandboxHome() {
  for (const auto& [var, value] : saved_) {
    if (value) {
      ::setenv(var.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(var.c_str());
    }
  }
  // Runs after the variables are restored; any failure to remove the folder is ignored.
  RemoveTree(root_);
}

std::string SandboxHome::Path(const std::string& relative) const {
  std::string path = root_ + "/" + relative;
  // Only the parents are created; for example, Path("a/b/c.txt") creates Root()/a/b but not the
  // file.
  fs::create_directories(fs::path(path).parent_path());
  return path;
}

std::string SandboxHome::WriteFile(const std::string& relative, const std::string& bytes) const {
  std::string path = Path(relative);
  if (!platform::WriteFileAtomic(path, bytes)) throw std::runtime_error("cannot write " + path);
  return path;
}

void RemoveTree(const std::string& path) {
  std::error_code ec;
  // Read-only folders left by a test must not stop the clean-up.
  for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::end(it);
       it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path, ec);
}

std::vector<std::string> ListTree(const std::string& path) {
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (it->is_regular_file()) files.push_back(fs::relative(it->path(), path).string());
  // Sorting makes the result independent of the order in which the directory is read.
  std::sort(files.begin(), files.end());
  return files;
}

void SandboxHome::InstallSampleData() const {
  const std::string kestrelle = DataHome() + "/Kestrelle";
  std::filesystem::create_directories(kestrelle);
  // overwrite_existing replaces files already in the data home instead of failing on them.
  std::filesystem::copy(std::string(DEVIDU_SOURCE_DIR) + "/samples/installed", kestrelle,
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing);
}

}  // namespace devidu::test
