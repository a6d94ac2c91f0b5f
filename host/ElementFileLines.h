// Reading an element file the way the host's tools do: text lines taken in
// pieces of at most kElementLinePiece characters (the rest of a longer line
// comes as a further piece); a piece that starts with 'C' or 'M' is a
// record.
#pragma once

#include <functional>
#include <string>

#include "devidu/Export.h"

namespace devidu {

inline constexpr std::size_t kElementLinePiece = 2047;

// Calls `onRecord` for every record piece, in file order (line end
// removed). False when the file cannot be opened.
DEVIDU_EXPORT bool ForEachElementRecord(const std::string& path,
                          const std::function<void(const std::string&)>& onRecord);

}  // namespace devidu
