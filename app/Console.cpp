/*
 * Converts UTF-8 text to the locale's character set on its way to stdout or stderr, and measures
 * how many terminal columns it takes. Every write goes through WriteLocale or fputs and is flushed
 * at once. The converter is made once, at its first use. The file-level flag transientShown links
 * ShowTransientLine to ClearTransientLine, which PrintError and PrintPrompt call before they
 * write. Width functions decode one character at a time with NextChar and rate it with CharWidth,
 * which searches two tables of code-point ranges sorted by their first value.
 */
#include "app/Console.h"

#include <errno.h>
#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>

namespace devidu::app {
namespace {

// True from ShowTransientLine until ClearTransientLine runs, so the erase sequence is written only
// while a line is up. PrintResult does not clear it, because it writes to stdout.
bool transientShown = false;

struct Range {
  char32_t first;
  char32_t last;
};

// East Asian Width W and F (Unicode 15), merged where neighbours allow.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x3247},   {0x3250, 0x4DBF},   {0x4E00, 0xA4C6},   {0xA960, 0xA97C},
    {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6B},
    {0xFF01, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4}, {0x17000, 0x18CD5},
    {0x1B000, 0x1B2FB}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E},
    {0x1F191, 0x1F19A}, {0x1F200, 0x1F251}, {0x1F300, 0x1F320}, {0x1F32D, 0x1F335},
    {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3},
    {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440},
    {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567},
    {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F},
    {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6D7},
    {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F93A},
    {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
};

// Combining marks, joiners, variation selectors and format characters.
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A},
    {0x064B, 0x065F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
    {0x2028, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0x3099, 0x309A},
    {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0001, 0xE007F},
    {0xE0100, 0xE01EF},
};

// The table must be sorted by `first` and have no overlaps. upper_bound finds the first range
// starting after c, so only the range before it can hold c. For c=0x2614 that range is
// {0x2614,0x2615} (true); for 0x2616 it is the same range and fails. For c below the first range,
// at==ranges (false).
template <std::size_t N>
bool InRanges(const Range (&ranges)[N], char32_t c) {
  const Range* end = ranges + N;
  const Range* at = std::upper_bound(ranges, end, c,
                                     [](char32_t v, const Range& r) { return v < r.first; });
  return at != ranges && c <= std::prev(at)->last;
}

int CharWidth(char32_t c) {
  // C0 controls, DEL and C1 controls take no column. Neither table holds anything below U+0300, so
  // such characters return 1 without a search.
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return 0;
  if (c < 0x300) return 1;
  // The zero-width table is checked before the wide one, so a code point in both counts 0.
  if (InRanges(kZeroWidth, c)) return 0;
  return InRanges(kWide, c) ? 2 : 1;
}

// The character at `at` and its length in bytes; a byte that does not
// start a valid sequence is a character of its own (width 1).
std::pair<char32_t, std::size_t> NextChar(std::string_view s, std::size_t at) {
  const auto b = static_cast<unsigned char>(s[at]);
  // The lead byte gives the length: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4. A continuation
  // byte or 0xF8 and above gives 0. Example: 0xE3>>4 is 14, so 3 bytes.
  std::size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  // A sequence cut off by the end of the string also becomes one '?' of one byte, so callers
  // always advance.
  if (length == 0 || at + length > s.size()) return {U'?', 1};
  // The mask keeps the lead byte's payload bits: for length 3, 0x7F>>3 is 0x0F, the low four bits.
  char32_t c = length == 1 ? b : b & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(s[at + i]);
    if ((next & 0xC0) != 0x80) return {U'?', 1};
    c = (c << 6) | (next & 0x3F);
  }
  return {c, length};
}

// The locale's character set, when it is not UTF-8: a converter to it.
class LocaleConverter {
 public:
  LocaleConverter() {
    const char* codeset = ::nl_langinfo(CODESET);
    // In the C locale (ANSI_X3.4-1968), as in UTF-8, cd_ stays -1 and Active() is false, so text
    // is written unchanged.
    if (codeset == nullptr || ::strcasecmp(codeset, "UTF-8") == 0 ||
        ::strcasecmp(codeset, "utf8") == 0 || std::strcmp(codeset, "ANSI_X3.4-1968") == 0)
      return;  // UTF-8 or the C locale: bytes pass as they are
    // If iconv_open fails it returns (iconv_t)-1, which also leaves the converter inactive.
    cd_ = ::iconv_open(codeset, "UTF-8");
  }
  ~LocaleConverter() {
    if (Active()) ::iconv_close(cd_);
  }
  LocaleConverter(const LocaleConverter&) = delete;
  LocaleConverter& operator=(const LocaleConverter&) = delete;

  bool Active() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  std::string Convert(std::string_view utf8) {
    std::string out;
    std::size_t at = 0;
    char buffer[256];
    while (at < utf8.size()) {
      // One character at a time past a failure, so one that the set lacks
      // becomes '?' and the rest goes on.
      char* in = const_cast<char*>(utf8.data() + at);
      std::size_t inLeft = utf8.size() - at;
      char* outPtr = buffer;
      std::size_t outLeft = sizeof buffer;
      // iconv moves in and outPtr forward. E2BIG only means the 256-byte buffer is full, so its
      // part is appended and the loop goes on from the new `at`.
      const std::size_t r = ::iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
      out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
      at = static_cast<std::size_t>(in - utf8.data());
      // Any other error (a character the set lacks, or bad UTF-8) gives one '?'. One whole UTF-8
      // character is skipped, and the state is reset before the next try.
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
        out += '?';
        at += NextChar(utf8, at).second;
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    // Back to the initial shift state (stateful sets such as ISO-2022-JP).
    char* outPtr = buffer;
    // The flush call may write a shift sequence; the whole buffer is free for it.
    std::size_t outLeft = sizeof buffer;
    ::iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    return out;
  }

 private:
  iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
};

// A function-local static: the codeset is read once, so a later locale change is not seen.
LocaleConverter& Converter() {
  // Made at the first line, after main has set the locale.
  static LocaleConverter converter;
  return converter;
}

void WriteLocale(std::FILE* stream, const std::string& text) {
  // Flushed after each write, so stdout and stderr lines keep their call order even in one file.
  const std::string out = ToLocaleText(text);
  std::fwrite(out.data(), 1, out.size(), stream);
  std::fflush(stream);
}

}  // namespace

std::string ToLocaleText(std::string_view utf8) {
  LocaleConverter& converter = Converter();
  return converter.Active() ? converter.Convert(utf8) : std::string(utf8);
}

void PrintResult(const std::string& line) { WriteLocale(stdout, line + "\n"); }

void PrintResultText(const std::string& text) {
  // JSON skips conversion and stays UTF-8.
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void PrintError(const std::string& line) {
  ClearTransientLine();
  // stdout first: what was printed before this line must stay before it.
  std::fflush(stdout);
  WriteLocale(stderr, line + "\n");
}

void PrintPrompt(const std::string& text) {
  ClearTransientLine();
  std::fflush(stdout);
  WriteLocale(stderr, text);
}

std::string FormatMessageLine(int id, const std::string& text) {
  return "devidu: [" + std::to_string(id) + "] " + text;
}

std::string FormatErrorLine(const std::string& text) { return "devidu: " + text; }

// No line feed is written, so any stderr line written next would land on the same line; hence the
// clearing in PrintError and PrintPrompt.
void ShowTransientLine(const std::string& text) {
  // "\x1b[K" erases what a longer earlier line left to the right.
  WriteLocale(stderr, "\r" + text + "\x1b[K");
  transientShown = true;
}

void ClearTransientLine() {
  if (!transientShown) return;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
  transientShown = false;
}

// Example: "aあ" gives 1+2=3, as U+3042 lies in {0x3041,0x3247}. An invalid byte decodes to '?' and
// counts 1.
int DisplayWidth(std::string_view utf8) {
  int width = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto [c, length] = NextChar(utf8, at);
    width += CharWidth(c);
    at += length;
  }
  return width;
}

std::string CutToWidth(std::string_view utf8, int columns) {
  int width = 0;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const auto [c, length] = NextChar(utf8, at);
    // A character is cut only if it would pass `columns`. With columns 3, "あい" becomes "あ". A
    // zero-width mark right at the limit is still kept, and zero or negative columns give an empty
    // string unless the text starts with zero-width characters.
    if (width + CharWidth(c) > columns) break;
    width += CharWidth(c);
    at += length;
  }
  return std::string(utf8.substr(0, at));
}

std::string PadToWidth(std::string_view utf8, int columns) {
  std::string padded(utf8);
  const int width = DisplayWidth(utf8);
  // Text already as wide or wider is returned whole, never cut.
  if (width < columns) padded.append(static_cast<std::size_t>(columns - width), ' ');
  return padded;
}

}  // namespace devidu::app
