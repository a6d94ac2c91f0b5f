/*
 * Converts text between UTF-8, UTF-16 and the 8-bit code page, and supplies ASCII case, trimming,
 * number and formatting helpers. DecodeUtf8 and AppendUtf8 are the hand-written core under the
 * UTF-16 conversions, validation and case folding; each bad sequence becomes U+FFFD one byte at a
 * time. Code-page work goes through iconv in Convert. Which code page applies comes from
 * ReadingCodePage: a name pinned under gCodePageMutex first, then the locale's character set read
 * once. When neither applies it returns empty, and AnsiToUtf8 then chooses between UTF-8 and CP932
 * for each call. DecodeText sits on top and dispatches on the byte-order mark.
 */
#include "devidu/platform/Text.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "devidu/platform/CaseFolding.h"

namespace devidu::platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// The code page of the Japanese systems the vendor's catalogues are written
// on; 8-bit text that is not UTF-8 is read in it in a UTF-8 locale.
constexpr const char* kJapaneseCodePage = "CP932";
// AnsiCodePage reports this when nothing is pinned and the locale is UTF-8 or ASCII.
constexpr const char* kAutomaticCodePages = "UTF-8/CP932";

// Encodes one code point in one to four bytes, chosen by its range; for example U+00E9 gives 0xC3
// 0xA9 (0xC0 | 0xE9 >> 6, then 0x80 | 0xE9 & 0x3F). No range check is made: callers pass decoded
// values or U+FFFD.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 sequence at `i`; invalid or truncated input yields
// U+FFFD and consumes one byte, so decoding always advances.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra;
  char32_t c;
  // The lead byte gives the number of continuation bytes and its own payload bits; a stray
  // continuation byte (0x80–0xBF) and 0xF8–0xFF fall to the else branch.
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    c = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    c = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    c = b0 & 0x07;
  } else {
    ++i;
    return kReplacement;
  }
  // The last continuation byte sits at i + extra, which must be below the size; for example a lone
  // three-byte lead at the very end of the text is replaced.
  if (i + extra >= s.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    c = (c << 6) | (b & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms (C0 80 decodes to 0, below kMin[1] = 0x80), values past U+10FFFF, and
  // the surrogate range.
  if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += extra + 1;
  return c;
}

// Every invalid sequence becomes U+FFFD; `exact` turns false when one did.
std::string ValidUtf8(std::string_view s, bool stopAtNul, bool* exact = nullptr) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (stopAtNul && s[i] == '\0') break;
    const std::size_t start = i;
    const char32_t c = DecodeUtf8(s, i);
    // U+FFFD written in the text itself takes three bytes; a replacement one.
    if (c == kReplacement && i - start == 1 && exact != nullptr) *exact = false;
    AppendUtf8(out, c);
  }
  return out;
}

// True when every high surrogate is followed by a low one and no low surrogate stands alone; empty
// input is valid.
bool IsValidUtf16(std::u16string_view units) {
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u >= 0xDC00 && u <= 0xDFFF) return false;
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 == units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return false;
      ++i;
    }
  }
  return true;
}

// Only a one-byte replacement marks invalid input, so a U+FFFD encoded in the text itself passes.
bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t start = i;
    if (DecodeUtf8(s, i) == kReplacement && i - start == 1) return false;
  }
  return true;
}

// The code page pinned by SetAnsiCodePage; empty for the automatic choice.
std::mutex gCodePageMutex;
std::string gPinnedCodePage;

bool IsUtf8Name(const std::string& name) {
  std::string n = ToLowerAscii(name);
  return n == "utf-8" || n == "utf8";
}

// A locale without a character set of its own (the C locale reports
// ASCII) is treated as UTF-8, the superset every current system uses.
bool IsAsciiName(const std::string& name) {
  std::string n = ToLowerAscii(name);
  return n == "ansi_x3.4-1968" || n == "ascii" || n == "us-ascii" || n.empty();
}

// The character set of the user's locale (LC_ALL, LC_CTYPE, LANG), read
// once; "UTF-8" for UTF-8 and ASCII locales. The locale is made for this
// question alone: the process's own locale is its program's business.
const std::string& LocaleCodePage() {
  // Initialised once, by the first caller. newlocale with an empty name takes the environment's
  // LC_CTYPE setting; a failure leaves the name empty, which IsAsciiName counts as UTF-8.
  static const std::string fromLocale = [] {
    std::string name;
    if (locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {
      name = ::nl_langinfo_l(CODESET, user);
      ::freelocale(user);
    }
    return IsAsciiName(name) || IsUtf8Name(name) ? std::string("UTF-8") : name;
  }();
  return fromLocale;
}

// The code page text is converted from: the pinned one, the locale's, or
// (empty) the automatic choice between UTF-8 and CP932.
std::string ReadingCodePage() {
  // The lock covers only the pinned name; an empty result asks the caller to choose between UTF-8
  // and CP932 text by text.
  std::lock_guard lock(gCodePageMutex);
  if (!gPinnedCodePage.empty()) return gPinnedCodePage;
  // A UTF-8 locale maps to empty (automatic) rather than to "UTF-8", so that bytes that are not
  // UTF-8 can still be read as CP932.
  return IsUtf8Name(LocaleCodePage()) ? std::string() : LocaleCodePage();
}

// The code page text is converted to: as read, UTF-8 for the automatic choice.
std::string WritingCodePage() {
  std::string cp = ReadingCodePage();
  return cp.empty() ? std::string("UTF-8") : cp;
}

// Converts with iconv; a byte sequence the source set does not define is
// replaced by `replacement` (already in the target encoding) and skipped
// by `skip(input, left)` bytes.
template <typename Skip>
std::string Convert(const std::string& to, const std::string& from, std::string_view in,
                    std::string_view replacement, Skip skip, bool* exact = nullptr) {
  // Opened on each call, so a newly pinned name takes effect on the next conversion.
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // Only names checked by SetAnsiCodePage or the locale's own get here.
    if (exact != nullptr) *exact = false;
    return std::string(in);
  }
  std::string out;
  out.reserve(in.size() * 2 + 16);
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  char buffer[4096];
  // Each pass drains up to 4096 output bytes. E2BIG only means the buffer filled, so the loop runs
  // again from the same input position after keeping what was written.
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr - buffer);
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (truncated at the end): replace and step over.
      out.append(replacement);
      if (exact != nullptr) *exact = false;
      size_t n = skip(inPtr, inLeft);
      inPtr += n;
      inLeft -= n;
      // Returns the converter to its initial shift state, so a stateful source set restarts
      // cleanly after the skipped bytes.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

// Supplementary code points become a surrogate pair. For example U+1F600: 0x1F600 − 0x10000 =
// 0xF600, high unit 0xD800 + (0xF600 >> 10) = 0xD83D, low unit 0xDC00 + (0xF600 & 0x3FF) = 0xDE00.
// Each invalid byte becomes one U+FFFD unit.
std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = DecodeUtf8(utf8, i);
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

// A valid pair is joined back into one code point. A lone or reversed surrogate becomes U+FFFD,
// and the loop moves on by a single unit.
std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 3);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Counts what Utf8ToUtf16 would produce without building it: 2 for each supplementary code point
// and 1 otherwise, including 1 per invalid byte.
std::size_t Utf16Length(std::string_view utf8) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size();) n += DecodeUtf8(utf8, i) >= 0x10000 ? 2 : 1;
  return n;
}

std::string AnsiCodePage() {
  std::string cp = ReadingCodePage();
  return cp.empty() ? std::string(kAutomaticCodePages) : cp;
}

// Only "auto" or empty, the UTF-8 spellings and cp932 are normalised. Any other name is kept as
// given once iconv can open it as a source set; a name iconv refuses leaves the pinned one
// untouched.
bool SetAnsiCodePage(const std::string& name) {
  std::string pinned = name;
  const std::string lower = ToLowerAscii(name);
  if (lower.empty() || lower == "auto") {
    pinned.clear();
  } else if (IsUtf8Name(name)) {
    pinned = "UTF-8";
  } else if (lower == "cp932") {
    pinned = kJapaneseCodePage;
  } else {
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
  }
  std::lock_guard lock(gCodePageMutex);
  gPinnedCodePage = pinned;
  return true;
}

std::string AnsiToUtf8(std::string_view bytes, bool stopAtNul, bool* exact) {
  // Cuts the text before the NUL so that neither the UTF-8 test nor the conversion sees it.
  if (stopAtNul) {
    auto nul = bytes.find('\0');
    if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);
  }
  std::string cp = ReadingCodePage();
  // The test runs over all of `bytes`, so one invalid sequence anywhere sends the whole text to
  // CP932; for example a single stray 0x82 byte in otherwise ASCII text.
  if (cp.empty()) cp = IsValidUtf8(bytes) ? "UTF-8" : kJapaneseCodePage;
  return AnsiToUtf8WithCodePage(bytes, cp, exact);
}

std::string AnsiToUtf8WithCodePage(std::string_view bytes, const std::string& codePage,
                                   bool* exact) {
  // UTF-8 skips iconv: the text is copied with each bad byte turned into U+FFFD.
  if (IsUtf8Name(codePage)) return ValidUtf8(bytes, false, exact);
  // Each undefined byte is replaced by the UTF-8 form of U+FFFD, and conversion resumes at the
  // next byte.
  return Convert(
      "UTF-8", codePage, bytes, "\xEF\xBF\xBD", [](const char*, size_t) { return 1; }, exact);
}

std::string Utf8ToAnsi(std::string_view utf8) {
  const std::string cp = WritingCodePage();
  // Validated first, so the only iconv failures left are characters the target set lacks.
  std::string valid = ValidUtf8(utf8, false);
  if (IsUtf8Name(cp)) return valid;
  // The skip decodes the failing character to learn its length, so a multi-byte character turns
  // into a single '?'.
  return Convert(cp, "UTF-8", valid, "?", [](const char* p, size_t left) {
    std::size_t i = 0;
    DecodeUtf8(std::string_view(p, left), i);
    return i;
  });
}

std::string DecodeText(std::string_view bytes, bool* exact) {
  // The helpers below only ever clear `exact`, so it starts true here.
  if (exact != nullptr) *exact = true;
  auto starts = [&](std::string_view bom) { return bytes.substr(0, bom.size()) == bom; };
  // The UTF-16 marks are checked first. The byte order follows the first byte, with 0xFF meaning
  // little-endian.
  if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
    const bool little = bytes[0] == '\xFF';
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Units start after the two-byte mark. An odd trailing byte is dropped and, like an unpaired
    // surrogate, makes the result inexact.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
      auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
      units += static_cast<char16_t>(lo | (hi << 8));
    }
    if (exact != nullptr && (bytes.size() % 2 != 0 || !IsValidUtf16(units))) *exact = false;
    return Utf16ToUtf8(units);
  }
  if (starts("\xEF\xBB\xBF")) return ValidUtf8(bytes.substr(3), false, exact);
  // Without a mark, the whole file goes through the automatic or pinned code page with its zero
  // bytes kept.
  return AnsiToUtf8(bytes, /*stopAtNul=*/false, exact);
}

// Parses in 64 bits and clamps the magnitude at INT_MAX + 1. Long digit runs therefore cannot
// overflow, and the most negative value still comes out as INT_MIN. "99999999999" gives INT_MAX,
// and "  -12abc" gives -12.
int Wtoi(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// ASCII letters fold directly; other valid sequences are decoded, folded and re-encoded. Each
// invalid byte is copied unchanged, so different invalid inputs keep different keys.
std::string FoldCase(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      out += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
      ++i;
      continue;
    }
    const std::size_t start = i;
    const char32_t c = DecodeUtf8(utf8, i);
    if (c == kReplacement && i - start == 1) {
      out += utf8[start];
    } else {
      AppendUtf8(out, FoldCase(c));
    }
  }
  return out;
}

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string ToUpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Only A–Z are folded; bytes from 0x80 up must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// Compares UTF-16 code units, not code points, so U+10000 (0xD800 0xDC00) sorts before U+FFFD
// (0xFFFD). Invalid bytes become U+FFFD first, so two texts with different invalid bytes can
// compare equal.
int CompareUtf16Ordinal(std::string_view a, std::string_view b) {
  std::u16string x = Utf8ToUtf16(a), y = Utf8ToUtf16(b);
  return x.compare(y) < 0 ? -1 : (x == y ? 0 : 1);
}

namespace {
// Space and 0x09–0x0D, the same set Wtoi skips.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
}  // namespace

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

// Measures with a copy of the arguments, because the first vsnprintf uses them up. It then writes
// into n + 1 bytes to leave room for the terminator and trims the terminator off. A negative or
// zero length gives an empty string.
std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    out.resize(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<std::size_t>(n));
  }
  va_end(args);
  return out;
}

}  // namespace devidu::platform
