// What a back end is asked to show as an open-file dialog.
#pragma once

#include <string>

#include "devidu/Export.h"

namespace devidu::ui {

struct DEVIDU_EXPORT OpenFileRequest {
  std::string defaultExtension;  // without the dot, e.g. "ini"
  std::string initialName;       // e.g. "*.ini"
  // Pairs of description and pattern, each followed by '|', as
  // "Update file (*.ini)|*.ini|".
  std::string filter;
  std::string startFolder;       // empty: the back end's choice
  bool hideReadOnly = true;
  bool fileMustExist = true;
};

}  // namespace devidu::ui
