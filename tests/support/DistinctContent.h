// Test file contents that differ at every block, so a file mixed from two
// contents or cut short never equals either.
#pragma once

#include <cstddef>
#include <string>

#include "devidu/platform/Text.h"

namespace devidu::test {

inline std::string DistinctContent(int file, char generation, std::size_t size) {
  std::string bytes;
  bytes.reserve(size);
  for (std::size_t block = 0; bytes.size() < size; ++block)
    bytes += platform::Format("%c file %d block %08zu\n", generation, file, block);
  bytes.resize(size);
  return bytes;
}

}  // namespace devidu::test
