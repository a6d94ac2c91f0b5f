/*
 * Finds link-like addresses in UTF-16 text and opens the permitted ones through the current back
 * end. FindWebAddresses tries the prefixes case-insensitively, only at word starts, then extends
 * and trims each match. The opening functions check the scheme or path before handing a URL to
 * Backend::OpenUrl.
 */
#include "devidu/ui/WebAddress.h"

#include <array>

#include "devidu/platform/Text.h"
#include "devidu/ui/Backend.h"

namespace devidu::ui {
namespace {

// Prefixes are lower case because StartsWithAt lowers only the text side. kOpenableSchemes is the
// narrower set that IsOpenableWebAddress accepts.
constexpr std::array<std::u16string_view, 6> kLinkStarts = {u"http://", u"https://", u"ftp://",
                                                            u"mailto:", u"file:",    u"www."};
constexpr std::array<std::string_view, 3> kOpenableSchemes = {"http://", "https://", "mailto:"};

// Only ASCII A–Z are lowered; every other unit is returned unchanged.
char16_t LowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? c + (u'a' - u'A') : c; }

bool StartsWithAt(std::u16string_view text, std::size_t pos, std::u16string_view prefix) {
  // Compares the remaining length rather than pos + size. The caller keeps pos below text.size().
  if (text.size() - pos < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (LowerAscii(text[pos + i]) != prefix[i]) return false;
  }
  return true;
}

bool EndsAddress(char16_t c) {
  // Space and control characters fall under c <= ' ', and DEL and every non-ASCII unit under c >=
  // 0x7F.
  return c <= u' ' || c >= 0x7F || c == u'<' || c == u'>' || c == u'"';
}

bool IsTrailingPunctuation(char16_t c) {
  return c == u'.' || c == u',' || c == u';' || c == u':' || c == u'!' || c == u'?' || c == u'\'' ||
         c == u')' || c == u']';
}

// A link starts at a word boundary only, so "xhttp://" is not one.
bool AtWordStart(std::u16string_view text, std::size_t pos) {
  if (pos == 0) return true;
  const char16_t before = text[pos - 1];
  return !((before >= u'a' && before <= u'z') || (before >= u'A' && before <= u'Z') ||
           (before >= u'0' && before <= u'9'));
}

}  // namespace

std::vector<CharRange> FindWebAddresses(std::u16string_view text) {
  std::vector<CharRange> found;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t prefixLength = 0;
    if (AtWordStart(text, pos)) {
      for (auto start : kLinkStarts) {
        if (StartsWithAt(text, pos, start)) {
          prefixLength = start.size();
          break;
        }
      }
    }
    if (prefixLength == 0) {
      ++pos;
      continue;
    }
    std::size_t end = pos + prefixLength;
    while (end < text.size() && !EndsAddress(text[end])) ++end;
    while (end > pos + prefixLength && IsTrailingPunctuation(text[end - 1])) --end;
    if (end > pos + prefixLength) {
      found.push_back(CharRange{static_cast<long>(pos), static_cast<long>(end)});
    }
    pos = end;
  }
  return found;
}

bool IsOpenableWebAddress(std::string_view address) {
  for (auto scheme : kOpenableSchemes) {
    // The scheme alone, such as "mailto:", is not openable; at least one more character must
    // follow.
    if (platform::StartsWithNoCase(address, scheme) && address.size() > scheme.size()) {
      return true;
    }
  }
  return false;
}

std::string FileUrl(const std::string& absolutePath, const std::string& fragment) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : absolutePath) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0xF];
    }
  }
  // The fragment is appended as given, without escaping.
  if (!fragment.empty()) url += "#" + fragment;
  return url;
}

bool OpenLocalPage(const std::string& absolutePath, const std::string& fragment,
                   const std::function<void()>& failed) {
  // Only a path beginning with '/' counts as absolute. Otherwise nothing reaches the back end.
  if (absolutePath.empty() || absolutePath.front() != '/') return false;
  CurrentBackend().OpenUrl(FileUrl(absolutePath, fragment), failed);
  return true;
}

bool OpenWebAddress(const std::string& address) {
  if (!IsOpenableWebAddress(address)) return false;
  // A link that nothing opens stays a link: the user sees its text.
  CurrentBackend().OpenUrl(address, {});
  return true;
}

}  // namespace devidu::ui
