#include "devidu/checks/CDevIduaterCheck.h"

#include "devidu/catalogue/SettingNames.h"
#include "devidu/host/CCommonNetwork.h"
#include "devidu/host/CRegistry.h"
#include "devidu/net/CHttpSocket.h"
#include "devidu/net/HttpConnection.h"
#include "devidu/net/HttpTunables.h"
#include "devidu/net/NetworkSettings.h"
#include "devidu/net/UrlAnalysis.h"
#include "devidu/platform/Diagnostics.h"
#include "devidu/res/ModuleResources.h"
#include "devidu/ui/MessageBoxFeedback.h"
#include "devidu/ui/Resources.h"

namespace devidu {
namespace {

constexpr int kUpdaterUrl = 1;

// ReceiveHeader's results.
constexpr int kHeadOk = 0;
constexpr int kHeadRedirect = 2;

}  // namespace

CDevIduaterCheck::CDevIduaterCheck() {
  // The proxy setting names and message 30149 are string-table texts.
  res::InstallResources();
  Url = CCommonNetwork::GetURL(kUpdaterUrl);
  std::string version;
  CRegistry::Read(names::kGeneral, names::kUpdater, "", version);
  if (version.empty()) version = kDefaultUpdaterVersion;
  Url += "?ver=" + version;
  net::GetNetworkSettings(*this, ui::LoadString);
}

CDevIduaterCheck::CDevIduaterCheck(const CDevIduaterCheck& other) = default;
CDevIduaterCheck& CDevIduaterCheck::operator=(const CDevIduaterCheck& other) = default;
CDevIduaterCheck::~CDevIduaterCheck() = default;

int CDevIduaterCheck::UpdateCheck(std::string& uri) {
  uri.clear();
  // The check runs in the background of the host's start: a server that
  // cannot be reached is no news for the user.
  ui::MessageBoxFeedback feedback;
  net::CHttpSocket socket;
  for (int redirects = 0;; ++redirects) {
    std::string host;
    std::string path;
    int port = 0;
    if (net::AnalyzeURL(Url, host, path, &port) != 1) {
      platform::Diagnose("URL refused: " + platform::RedactUrl(Url) + ": " + net::UrlRefusal(Url));
      return 0;
    }
    if (net::OpenHttpConnection(socket, *this, Url, host, port, feedback,
                                net::ConnectFailure::Quiet) != 1) {
      return 0;
    }
    if (net::SendHttpRequest(socket, *this, Url, host, path) != 1) {
      socket.Close();
      return 0;
    }
    std::string location;
    const int head = socket.ReceiveHeader(kUpdaterUriHeader, uri, location);
    socket.Close();
    if (head == kHeadOk) return 1;
    // Past the limit a server that keeps redirecting fails the check as a
    // broken answer does, instead of holding the host's start forever.
    if (head != kHeadRedirect || redirects == net::kMaxRedirects) return 0;
    // A target that would leave TLS or carry server text into a request
    // line is not followed, and not kept.
    const std::string why = net::RedirectRefusal(Url, location);
    if (!why.empty()) {
      platform::Diagnose("redirect refused: " + platform::RedactUrl(location) + ": " + why);
      return 0;
    }
    // The target replaces the whole URL: its query is the server's, no
    // second "?ver=" is added.
    Url = location;
  }
}

}  // namespace devidu
