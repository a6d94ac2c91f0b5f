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

// The 8-bit code page ("ANSI"): the character set of the current locale
// (nl_langinfo(CODESET) after setlocale(LC_CTYPE, "")), UTF-8 when the
// locale names none. Bytes the code page does not define become U+FFFD.
// AnsiToUtf8 stops at the first zero byte unless told otherwise, as the
// line reader requires.
std::string AnsiToUtf8(std::string_view bytes, bool stopAtNul = true);
// The same with a named code page ("UTF-8", "CP932", ...).
std::string AnsiToUtf8WithCodePage(std::string_view bytes, const std::string& codePage);
// Characters the code page lacks become '?'.
std::string Utf8ToAnsi(std::string_view utf8);
// Name of the code page in force (for diagnostics and tests).
std::string AnsiCodePage();
// Tests and the command line may pin the code page (e.g. "CP932").
// An empty name returns to the locale's.
void SetAnsiCodePage(const std::string& name);

// The _wtoi rule: optional leading blanks, an optional sign, then the
// leading decimal digits; 0 when there are none. Saturates at the int range.
int Wtoi(std::string_view text);

// ASCII-only case folding and comparison (the module's names are ASCII).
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
