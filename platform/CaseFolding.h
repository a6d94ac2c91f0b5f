// Simple Unicode case folding: the mapping that makes names match "without
// regard to case" in every script that has case (Latin with its accented
// and full-width letters, Greek, Cyrillic, Armenian, ...). Letters without
// case, such as kana and kanji, fold to themselves.
#pragma once

namespace devidu::platform {

// The simple case folding of one code point (Unicode's CaseFolding.txt,
// status C and S: one code point to one code point, so a folded text keeps
// its length in characters). Code points without a folding are returned.
char32_t FoldCase(char32_t c);

}  // namespace devidu::platform
