/*
 * Turns the platform's file-existence check into the host's 1-or-0 answer.
 */
#include "devidu/host/CCommonFile.h"

#include "devidu/platform/Files.h"

namespace devidu {

int CCommonFile::DoesFileExist(const std::string& path) {
  return platform::FileExists(path) ? 1 : 0;
}

}  // namespace devidu
