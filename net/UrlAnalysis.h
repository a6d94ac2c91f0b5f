// Splitting a server URL and building data-file URLs from the catalogue URL.
#pragma once

#include <string>
#include <string_view>

namespace devidu::net {

// Splits an absolute "http://" or "https://" URL (scheme case-sensitive)
// into host, path and port. Result 1 when the form is accepted, 0 otherwise
// (the outputs may then be partly written).
// - host: the text after the scheme up to the first '/' or ':' (may be
//   empty; a '?' before any '/' stays in it);
// - port: the digits after a ':' (by the _wtoi rule), else 80 for http and
//   443 for https, also after a ':' without digits; a port followed by
//   anything but '/' or the end rejects the URL;
// - path: the rest from the '/', or "/" when nothing remains. Query and
//   fragment stay in it; nothing is decoded.
// A URL holding a control character (a byte below 0x20, or 0x7F) anywhere
// is refused: it would end or split the request line it goes into.
int AnalyzeURL(std::string_view url, std::string& host, std::string& path, int* port);

// Why AnalyzeURL refuses `url`, in a few words for the diagnostics ("" when
// it accepts it).
std::string UrlRefusal(std::string_view url);

// Why a redirect from `from` to the target `to` (a Location value) is not
// followed, in a few words ("" when it may be): a target that AnalyzeURL
// refuses, one holding a blank, and one that leaves https for plain http
// (the rest of the run would travel in clear text).
std::string RedirectRefusal(std::string_view from, std::string_view to);

// True when the URL starts with "https://" (it is then fetched over TLS).
bool IsHttpsUrl(std::string_view url);

// Every backslash turned into '/'; nothing else is escaped.
std::string NormalizeUrlPath(std::string path);

// `url` cut after its last '/', followed by NormalizeUrlPath(relativePath):
// the URL of a data file named relative to the catalogue URL.
std::string MakeUrl(std::string_view url, const std::string& relativePath);

}  // namespace devidu::net
