// Text helpers. Inside devidu every text is UTF-8 in a std::string; these
// functions convert at the edges (UTF-16 formats, the 8-bit code page) and
// implement the few comparison and number rules the module relies on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace devidu::platform {

// UTF-8 <-> UTF-16. Invalid input sequences become U+FFFD; never throws.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Number of UTF-16 code units the UTF-8 text needs.
std::size_t Utf16Length(std::string_view utf8);

// The 8-bit code page ("ANSI"). In a UTF-8 locale (and in the C locale)
// 8-bit text is read as UTF-8 where its bytes are valid UTF-8 and as CP932,
// the code page of the Japanese systems the vendor's catalogues come from,
// where they are not: the choice is made once per call, so callers pass a
// whole file where they have one and a line where text arrives line by
// line (ASCII reads the same either way). Any other locale reads and writes
// its own character set (the CODESET of the user's LC_CTYPE locale, asked
// without changing the process's locale). SetAnsiCodePage pins one code page instead.
//
// AnsiToUtf8: bytes the code page does not define become U+FFFD; it stops
// at the first zero byte unless told otherwise, as the line reader
// requires. `exact`, when given, turns false when anything was replaced.
std::string AnsiToUtf8(std::string_view bytes, bool stopAtNul = true, bool* exact = nullptr);
// The same with a named code page ("UTF-8", "CP932", any iconv name).
std::string AnsiToUtf8WithCodePage(std::string_view bytes, const std::string& codePage,
                                   bool* exact = nullptr);
// To the 8-bit code page: UTF-8 for the automatic choice, else the pinned
// or the locale's code page. Characters it lacks become '?'.
std::string Utf8ToAnsi(std::string_view utf8);
// Name of the code page in force, for diagnostics: an iconv name, or
// "UTF-8/CP932" for the automatic choice.
std::string AnsiCodePage();
// Pins the code page: "utf-8", "cp932" or any name iconv knows (case
// ignored). "auto" or an empty name returns to the automatic choice. A name
// iconv does not know changes nothing and gives false.
bool SetAnsiCodePage(const std::string& name);

// A text file's bytes as UTF-8, by its byte-order mark (UTF-16LE, UTF-16BE,
// UTF-8) or, without one, as 8-bit text (AnsiToUtf8 over the whole file,
// zero bytes kept). `exact`, when given, tells whether every byte was
// decoded, i.e. nothing was replaced by U+FFFD.
std::string DecodeText(std::string_view bytes, bool* exact = nullptr);

// The _wtoi rule: optional leading blanks, an optional sign, then the
// leading decimal digits; 0 when there are none. Saturates at the int range.
int Wtoi(std::string_view text);

// Every letter folded by simple Unicode case folding (platform/CaseFolding.h):
// the key under which names that match without regard to case meet. Bytes
// that are not valid UTF-8 are kept as they are.
std::string FoldCase(std::string_view utf8);

// ASCII-only case folding and comparison (the module's own names, header
// names and engine answers are ASCII).
std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
// Ordinal comparison of the UTF-16 forms of two texts (<0, 0, >0).
int CompareUtf16Ordinal(std::string_view a, std::string_view b);

// Blanks are space, tab, CR, LF, VT and FF.
std::string_view TrimLeft(std::string_view text);
std::string_view TrimRight(std::string_view text);
std::string_view Trim(std::string_view text);

// printf-style formatting into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace devidu::platform
