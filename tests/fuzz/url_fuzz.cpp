// URL analysis and data-file URLs. The input is a catalogue URL, a line
// feed, and a catalogue "DATA" path.
//
// Invariants:
//  - an accepted URL is put back together from its parts: the scheme, the
//    host (no '/' or ':' in it), optionally ':' and a run of digits that
//    gives the port (saturating at INT_MAX; a ':' without digits gives the
//    scheme's default as no ':' does), then the path, which starts with '/'
//    and is "/" only when the URL ends after host or port; the default port
//    is 443 exactly for https;
//  - a refused URL lacks the scheme, holds a control character, or has
//    something other than '/' after the host or port, and UrlRefusal says
//    why; an accepted one gets no reason;
//  - NormalizeUrlPath changes every backslash into '/' and nothing else;
//  - a data file's URL built from an accepted catalogue URL that has a path
//    is accepted and stays on the same server and port, below the
//    catalogue's folder.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "devidu/net/UrlAnalysis.h"
#include "tests/fuzz/FuzzCheck.h"

namespace devidu::fuzz {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

struct Parts {
  int result = -1;
  std::string host, path;
  int port = -1;
};

Parts Analyze(std::string_view url) {
  Parts p;
  p.result = net::AnalyzeURL(url, p.host, p.path, &p.port);
  return p;
}

void CheckAnalysis(std::string_view url, const Parts& p) {
  FUZZ_CHECK(p.result == 0 || p.result == 1);
  FUZZ_CHECK(net::UrlRefusal(url).empty() == (p.result == 1));
  const std::size_t scheme = url.starts_with("http://") ? 7 : url.starts_with("https://") ? 8 : 0;
  if (scheme == 0 || std::any_of(url.begin(), url.end(), IsControl)) {
    FUZZ_CHECK(p.result == 0);
    return;
  }
  const std::size_t hostEnd = url.find_first_of("/:", scheme);
  std::size_t pos = hostEnd == std::string_view::npos ? url.size() : hostEnd;
  long long port = scheme == 8 ? 443 : 80;
  if (pos < url.size() && url[pos] == ':') {
    ++pos;
    if (pos < url.size() && IsDigit(url[pos])) port = 0;
    for (; pos < url.size() && IsDigit(url[pos]); ++pos)
      port = std::min<long long>(port * 10 + (url[pos] - '0'), INT_MAX);
  }
  const bool accepted = pos == url.size() || url[pos] == '/';
  FUZZ_CHECK(p.result == (accepted ? 1 : 0));
  if (!accepted) return;
  const std::size_t hostSize = (hostEnd == std::string_view::npos ? url.size() : hostEnd) - scheme;
  FUZZ_CHECK(p.host == url.substr(scheme, hostSize));
  FUZZ_CHECK(p.host.find_first_of("/:") == std::string::npos);
  FUZZ_CHECK(p.port == port);
  FUZZ_CHECK(p.path == (pos == url.size() ? std::string("/") : std::string(url.substr(pos))));
  FUZZ_CHECK(p.path.starts_with('/'));
  FUZZ_CHECK(net::IsHttpsUrl(url) == (scheme == 8));
}

}  // namespace
}  // namespace devidu::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace devidu;
  const std::string_view input = fuzz::AsText(data, size);
  const std::size_t feed = input.find('\n');
  const std::string_view url = input.substr(0, feed);
  const std::string relative(feed == std::string_view::npos ? std::string_view()
                                                            : input.substr(feed + 1));

  const fuzz::Parts parts = fuzz::Analyze(url);
  fuzz::CheckAnalysis(url, parts);

  const std::string normalized = net::NormalizeUrlPath(relative);
  FUZZ_CHECK(normalized.size() == relative.size());
  for (std::size_t i = 0; i < relative.size(); ++i)
    FUZZ_CHECK(normalized[i] == (relative[i] == '\\' ? '/' : relative[i]));

  const std::string fileUrl = net::MakeUrl(url, relative);
  const fuzz::Parts fileParts = fuzz::Analyze(fileUrl);
  fuzz::CheckAnalysis(fileUrl, fileParts);
  // A catalogue URL with a path: the data file comes from the same server,
  // unless its DATA holds a control character, which refuses it.
  const std::size_t scheme = url.find("//");
  const bool controlInData = std::any_of(relative.begin(), relative.end(), fuzz::IsControl);
  if (controlInData) FUZZ_CHECK(fileParts.result == 0);
  if (parts.result == 1 && !controlInData && url.find('/', scheme + 2) != std::string_view::npos) {
    FUZZ_CHECK(fileParts.result == 1);
    FUZZ_CHECK(fileParts.host == parts.host && fileParts.port == parts.port);
    const std::string folder = parts.path.substr(0, parts.path.rfind('/') + 1);
    FUZZ_CHECK(fileParts.path == folder + normalized);
  }
  return 0;
}
