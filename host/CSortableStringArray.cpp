/*
 * Sorts the array stably by a caller's three-way comparison, and provides the host's collation,
 * which folds ASCII case first.
 */
#include "devidu/host/CSortableStringArray.h"

#include <algorithm>

#include "devidu/platform/Text.h"

namespace devidu {

void CSortableStringArray::Sort(CompareFunction compare) {
  std::stable_sort(begin(), end(), [compare](const std::string& a, const std::string& b) {
    // The comparison's sign becomes a strict less-than; stable_sort keeps strings that compare
    // equal in their input order.
    return compare(&a, &b) < 0;
  });
}

int CSortableStringArray::Compare(const std::string* a, const std::string* b) {
  int folded = platform::CompareUtf16Ordinal(platform::ToLowerAscii(*a), platform::ToLowerAscii(*b));
  return folded != 0 ? folded : platform::CompareUtf16Ordinal(*a, *b);
}

}  // namespace devidu
