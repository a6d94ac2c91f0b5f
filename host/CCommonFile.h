#pragma once

#include <string>

namespace devidu {

class CCommonFile {
 public:
  // Non-zero when a regular file exists at the path.
  static int DoesFileExist(const std::string& path);
};

}  // namespace devidu
