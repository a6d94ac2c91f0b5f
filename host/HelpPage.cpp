#include "devidu/host/HelpPage.h"

#include <unistd.h>

#include <climits>

#include "devidu/platform/Files.h"
#include "devidu/ui/MessageBox.h"
#include "devidu/ui/WebAddress.h"

namespace devidu {
namespace {

constexpr const char* kInstalledPage = "share/doc/devidu/help/index.html";

std::string ExecutableFolder() {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  return platform::ParentFolder(std::string(buffer, static_cast<std::size_t>(length)));
}

}  // namespace

std::string HelpPage::Path() {
  const std::string folder = ExecutableFolder();
  if (!folder.empty()) {
    // The executable's folder is <prefix>/bin.
    const std::string installed =
        platform::JoinPath(platform::ParentFolder(folder), kInstalledPage);
    if (platform::FileExists(installed)) return installed;
  }
#ifdef DEVIDU_SOURCE_HELP_PAGE
  if (platform::FileExists(DEVIDU_SOURCE_HELP_PAGE)) return DEVIDU_SOURCE_HELP_PAGE;
#endif
  return {};
}

bool HelpPage::Open(const std::string& topic) {
  const std::string path = Path();
  // The box may come later, from the message loop, when the window that
  // asked is gone: it holds nothing but the path.
  return !path.empty() && ui::OpenLocalPage(path, topic, [path] {
    ui::MessageBoxForId(kNoOpenerMessage, ui::Icon::Information, ui::Buttons::Ok, {path});
  });
}

}  // namespace devidu
