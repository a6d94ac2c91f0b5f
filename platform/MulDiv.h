// a * b / c in 64 bits, rounded to the nearest integer (halves away from
// zero), as the platform's MulDiv; -1 when c is 0 or the result does not
// fit an int.
#pragma once

#include <climits>
#include <cstdint>

namespace devidu::platform {

inline int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  std::int64_t product = static_cast<std::int64_t>(a) * b;
  bool negative = (product < 0) != (c < 0);
  std::uint64_t num = static_cast<std::uint64_t>(product < 0 ? -product : product);
  std::uint64_t den = static_cast<std::uint64_t>(c < 0 ? -static_cast<std::int64_t>(c) : c);
  std::uint64_t q = (num + den / 2) / den;
  if (q > static_cast<std::uint64_t>(INT_MAX)) return -1;
  return negative ? -static_cast<int>(q) : static_cast<int>(q);
}

}  // namespace devidu::platform
