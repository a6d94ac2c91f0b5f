#pragma once

#include <string>

#include "devidu/Export.h"

namespace devidu {

class DEVIDU_EXPORT CCommonFile {
 public:
  // Non-zero when a regular file exists at the path.
  static int DoesFileExist(const std::string& path);
};

}  // namespace devidu
