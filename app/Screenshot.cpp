#include "app/Screenshot.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "devidu/platform/UserFolders.h"
#include "devidu/ui/Dialog.h"
#ifdef DEVIDU_WITH_QT
#include "devidu/ui/qt/WindowPicture.h"
#endif

namespace devidu::app {
namespace {

// A 4K screen at the platform's standard DPI; QT_SCALE_FACTOR divides it.
constexpr const char* kScreenDescription =
    "{ \"screens\": [ { \"name\": \"devidu\", \"x\": 0, \"y\": 0, \"width\": 3840, "
    "\"height\": 2160, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1 } ] }\n";

// The description lives while the program does: the platform reads it
// when the first window opens.
struct ScreenFile {
  std::string path;
  ~ScreenFile() {
    if (!path.empty()) ::unlink(path.c_str());
  }
};

}  // namespace

bool UseOffscreenScreen() {
  static ScreenFile file;
  if (file.path.empty()) {
    std::string name = platform::TempFolder() + "/devidu-screen-XXXXXX.json";
    const int fd = ::mkstemps(name.data(), 5);
    if (fd < 0) return false;
    const std::string text = kScreenDescription;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    file.path = name;
    if (!written) return false;
  }
  return ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file.path).c_str(), 1) == 0;
}

bool SaveDialogPicture(ui::Dialog& dialog, const std::string& path) {
#ifdef DEVIDU_WITH_QT
  if (!dialog.Create()) return false;
  const bool saved = ui::qt::SaveWindowPicture(*dialog.Window(), path);
  dialog.DestroyWindow();
  return saved;
#else
  (void)dialog;
  (void)path;
  return false;
#endif
}

}  // namespace devidu::app
