// Helpers shared by the fuzz harnesses: a check that stops the run on a
// broken invariant (libFuzzer then saves the input), and small predicates.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "devidu/platform/Text.h"

// Stops the run with a message when `cond` is false. Unlike assert() it is
// never compiled out.
#define FUZZ_CHECK(cond)                                                                 \
  do {                                                                                   \
    if (!(cond)) {                                                                       \
      std::fprintf(stderr, "invariant broken: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

namespace devidu::fuzz {

// Well-formed UTF-8: it survives the round trip through UTF-16 unchanged
// (invalid sequences would come back as U+FFFD).
inline bool IsValidUtf8(std::string_view text) {
  return platform::Utf16ToUtf8(platform::Utf8ToUtf16(text)) == text;
}

inline std::string_view AsText(const unsigned char* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace devidu::fuzz
