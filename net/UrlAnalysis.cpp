/*
 * Parses the absolute http and https URLs the program fetches and builds data-file URLs beside the
 * catalogue's. UrlRefusal and RedirectRefusal explain, by running AnalyzeURL again, why a URL is
 * turned down.
 */
#include "devidu/net/UrlAnalysis.h"

#include <algorithm>

#include "devidu/net/HttpTunables.h"
#include "devidu/platform/Text.h"

namespace devidu::net {
namespace {

constexpr std::string_view kHttp = "http://";
constexpr std::string_view kHttps = "https://";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The cast keeps bytes from 0x80 up, UTF-8 included, from counting as controls.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

}  // namespace

bool IsHttpsUrl(std::string_view url) { return url.starts_with(kHttps); }

int AnalyzeURL(std::string_view url, std::string& host, std::string& path, int* port) {
  if (std::any_of(url.begin(), url.end(), IsControl)) return 0;
  std::size_t hostStart = 0;
  int defaultPort = kHttpPort;
  if (url.starts_with(kHttp)) {
    hostStart = kHttp.size();
  } else if (url.starts_with(kHttps)) {
    hostStart = kHttps.size();
    defaultPort = kHttpsPort;
  } else {
    return 0;
  }

  const std::size_t delimiter = url.find_first_of("/:", hostStart);
  if (delimiter == std::string_view::npos) {
    host = std::string(url.substr(hostStart));
    *port = defaultPort;
    path.assign(1, '/');  // not = "/": GCC 12 warns falsely (-Wrestrict) on that
    return 1;
  }
  host = std::string(url.substr(hostStart, delimiter - hostStart));
  *port = defaultPort;

  std::size_t pos = delimiter;
  if (url[pos] == ':') {
    ++pos;
    // A colon without digits names no port: the scheme's own, as when the
    // colon is left out.
    if (pos < url.size() && IsDigit(url[pos])) *port = platform::Wtoi(url.substr(pos));
    while (pos < url.size() && IsDigit(url[pos])) ++pos;
  }
  if (pos < url.size() && url[pos] != '/') return 0;
  path = pos < url.size() ? std::string(url.substr(pos)) : std::string("/");
  return 1;
}

std::string UrlRefusal(std::string_view url) {
  std::string host;
  std::string path;
  int port = 0;
  if (AnalyzeURL(url, host, path, &port) == 1) return {};
  if (std::any_of(url.begin(), url.end(), IsControl)) return "it holds a control character";
  if (!url.starts_with(kHttp) && !url.starts_with(kHttps))
    return "it starts neither with http:// nor with https://";
  // AnalyzeURL returns 0 in just three places: a control character, an unknown scheme, and text
  // after the port. Once the first two are ruled out, the third is the reason.
  return "the port is followed by something other than '/'";
}

std::string RedirectRefusal(std::string_view from, std::string_view to) {
  std::string why = UrlRefusal(to);
  if (!why.empty()) return why;
  // A blank passes AnalyzeURL, which refuses only bytes below 0x20 and 0x7F, so redirect targets
  // are checked for it here.
  if (to.find(' ') != std::string_view::npos) return "it holds a blank";
  if (IsHttpsUrl(from) && !IsHttpsUrl(to)) return "it leaves https for plain http";
  return {};
}

std::string NormalizeUrlPath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string MakeUrl(std::string_view url, const std::string& relativePath) {
  const std::size_t lastSlash = url.rfind('/');
  // A URL always holds the scheme's '/'; without any, nothing is kept.
  std::string result(lastSlash == std::string_view::npos ? std::string_view()
                                                         : url.substr(0, lastSlash + 1));
  result += NormalizeUrlPath(relativePath);
  return result;
}

}  // namespace devidu::net
