// Stand-in of the host's file dialog: an open-file dialog of the current
// back end, built with the platform's arguments.
#pragma once

#include <string>

#include "devidu/Export.h"
#include "devidu/ui/Dialog.h"
#include "devidu/ui/FileDialog.h"

namespace devidu {

class DEVIDU_EXPORT CCvoFileDialog : public ui::FileDialog {
 public:
  static constexpr unsigned kHideReadOnly = 0x00000004;
  static constexpr unsigned kFileMustExist = 0x00001000;

  // `open` must be true (the module only opens files); `filter` is pairs of
  // description and pattern, each followed by '|'.
  CCvoFileDialog(bool open, const std::string& defaultExtension, const std::string& fileName,
                 unsigned flags, const std::string& filter, ui::Dialog* parent = nullptr);
};

}  // namespace devidu
