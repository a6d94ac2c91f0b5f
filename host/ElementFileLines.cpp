/*
 * Streams an element file in bounded fgets pieces and passes each record piece to the callback.
 */
#include "devidu/host/ElementFileLines.h"

#include <cstdio>
#include <cstring>

namespace devidu {

bool ForEachElementRecord(const std::string& path,
                          const std::function<void(const std::string&)>& onRecord) {
  std::FILE* in = std::fopen(path.c_str(), "r");
  if (in == nullptr) return false;
  // The extra byte holds fgets' terminator; a longer line's remainder arrives as a further piece,
  // judged by its own first character.
  char piece[kElementLinePiece + 1];
  while (std::fgets(piece, sizeof piece, in) != nullptr) {
    if (piece[0] != 'C' && piece[0] != 'M') continue;
    std::size_t n = std::strlen(piece);
    while (n > 0 && (piece[n - 1] == '\n' || piece[n - 1] == '\r')) --n;
    onRecord(std::string(piece, n));
  }
  std::fclose(in);
  return true;
}

}  // namespace devidu
