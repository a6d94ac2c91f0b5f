// The publisher's side of a signed catalogue: before signing, every entry's
// "SIZE" and "SHA256" are made to name its data file as it is.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "devidu/catalogue/UpdateObject.h"

namespace devidu {

// What an entry's data file is.
struct SealFacts {
  std::uint64_t Size = 0;
  std::string Sha256;  // 64 lower-case hex digits
};

// An entry of the catalogue and what was written for it.
struct SealedEntry {
  CUpdateObject Entry;
  SealFacts Facts;
};

struct SealResult {
  std::string Bytes;                 // the sealed catalogue
  std::vector<SealedEntry> Entries;  // in walk order
  std::string Error;                 // set (and Bytes empty) when sealing failed
};

// Rewrites, in the catalogue `bytes`, the "SIZE" and "SHA256" values of every
// entry that the catalogue walk finds (GLOBAL/SECTIONn) with the facts that
// `facts` gives for it. Where an entry has no "SIZE" line, one is added after
// its last value line; where it has no "SHA256" line, one is added after its
// "SIZE" line. Keys are matched as the reader matches them (any case). Every other byte
// stays as it was: the code page (section names are matched in the file's
// own 8-bit code page, UTF-8 with or without a byte-order mark, or CP932),
// the line ends (a new line takes the file's first line end), the order of
// lines, blanks and comments. Only the first "SIZE" and "SHA256" of the
// first section of each name are rewritten, the ones a reader sees.
// Fails (Error set) for a UTF-16 file, a file that is not a catalogue,
// when `facts` gives nothing for an entry (its text in `Error` then), or
// when the bytes replaced were all that made the file read as CP932.
SealResult SealCatalogue(std::string_view bytes,
                         const std::function<std::optional<SealFacts>(const CUpdateObject& entry,
                                                                      std::string& error)>& facts);

}  // namespace devidu
