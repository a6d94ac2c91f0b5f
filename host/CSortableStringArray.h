// A growable string array with a sort by a comparison function.
#pragma once

#include <string>
#include <vector>

#include "devidu/Export.h"

namespace devidu {

class DEVIDU_EXPORT CSortableStringArray : public std::vector<std::string> {
 public:
  using CompareFunction = int (*)(const std::string*, const std::string*);

  void Sort(CompareFunction compare);

  // The host's collation: case-insensitive (ASCII letters) comparison of
  // the UTF-16 forms, with the exact UTF-16 order breaking ties, so the
  // order is total and does not depend on the input order.
  static int Compare(const std::string* a, const std::string* b);
};

}  // namespace devidu
