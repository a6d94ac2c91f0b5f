// Web addresses in text: where the information pane shows links, and which
// of them may be opened.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "devidu/Export.h"
#include "devidu/ui/Geometry.h"

namespace devidu::ui {

// The web addresses in `text`, as ranges of UTF-16 code units, in order.
// An address starts with a known scheme ("http://", "https://", "ftp://",
// "mailto:", "file:") or "www.", and runs to the first blank, control
// character, non-ASCII character or one of <>"; trailing punctuation
// (. , ; : ! ? ' ) ]) is left out.
DEVIDU_EXPORT std::vector<CharRange> FindWebAddresses(std::u16string_view text);

// Only http, https and mailto addresses are ever opened (case-insensitive
// scheme); everything else a document may contain stays inert.
DEVIDU_EXPORT bool IsOpenableWebAddress(std::string_view address);

// Opens `address` with the current back end when it is openable; false
// otherwise. Nothing is opened for other schemes.
DEVIDU_EXPORT bool OpenWebAddress(const std::string& address);

// The file URL of an absolute path ("file:///a%20b/c.html"), with
// "#fragment" appended when `fragment` is not empty.
DEVIDU_EXPORT std::string FileUrl(const std::string& absolutePath, const std::string& fragment = "");

// Opens a page of the program's own (its help) with the current back end,
// by the same road as web addresses; false when `absolutePath` is not
// absolute. Only the program names such pages, never a document.
// `failed` runs when nothing could open the page (Backend::OpenUrl).
DEVIDU_EXPORT bool OpenLocalPage(const std::string& absolutePath,
                                 const std::string& fragment = "",
                                 const std::function<void()>& failed = {});

}  // namespace devidu::ui
