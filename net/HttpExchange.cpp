#include "devidu/net/HttpExchange.h"

#include "devidu/net/HttpTunables.h"
#include "devidu/net/UrlAnalysis.h"
#include "devidu/platform/Diagnostics.h"
#include "devidu/platform/Interruption.h"
#include "devidu/res/StringIds.h"

namespace devidu::net {
namespace {

using res::kMsgAccessFailed;
using res::kMsgDownloadFailed;

// ReceiveHeader's results.
constexpr int kHeadOk = 0;
constexpr int kHeadRedirect = 2;
constexpr int kHeadNotOk = 3;

int Fail(CHttpSocket& socket, ui::UserFeedback& feedback, int message) {
  socket.Close();
  // A wait cut short by an interruption is no failure to report; the
  // interrupted run tells the user once.
  if (!platform::InterruptionRequested()) {
    feedback.ShowMessage(message, ui::Icon::Exclamation, ui::Buttons::Ok);
  }
  return 0;
}

}  // namespace

int OpenHttpAnswer(CHttpSocket& socket, const ConnectionSettings& settings, std::string& url,
                   ui::UserFeedback& feedback, const ExchangeRules& rules) {
  for (int redirects = 0;; ++redirects) {
    std::string host;
    std::string path;
    int port = 0;
    if (AnalyzeURL(url, host, path, &port) != 1) {
      platform::Diagnose("URL refused: " + platform::RedactUrl(url) + ": " + UrlRefusal(url));
      return Fail(socket, feedback, rules.BadUrlMessage);
    }
    if (OpenHttpConnection(socket, settings, url, host, port, feedback, rules.OnConnectFailure) !=
        1) {
      return 0;
    }
    socket.AcceptPartialContent(rules.AcceptPartialContent);
    if (SendHttpRequest(socket, settings, url, host, path, rules.ExtraHeaders) != 1) {
      return Fail(socket, feedback, kMsgAccessFailed);
    }
    std::string location;
    switch (socket.ReceiveHeader(location)) {
      case kHeadOk:
        return 1;
      case kHeadNotOk:
        return Fail(socket, feedback, kMsgDownloadFailed);
      case kHeadRedirect: {
        // A target that would leave TLS, or carry server text into our next
        // request line, is never taken, not even into `url`: the caller's
        // Url must not lead a later request there.
        const std::string why = RedirectRefusal(url, location);
        if (!why.empty()) {
          platform::Diagnose("redirect refused: " + platform::RedactUrl(location) + ": " + why);
          return Fail(socket, feedback, rules.BadUrlMessage);
        }
        // The target goes into `url` at once, so a caller holding the
        // object's Url sees the last target whatever happens next.
        url = location;
        // A server that keeps redirecting would otherwise hold the user
        // interface forever; past the limit it is treated as a broken answer.
        if (redirects == kMaxRedirects) return Fail(socket, feedback, kMsgAccessFailed);
        socket.Close();
        break;
      }
      default:
        return Fail(socket, feedback, kMsgAccessFailed);
    }
  }
}

}  // namespace devidu::net
