// The opening of a download shared by the catalogue and the data files:
// analyse the URL, connect, send the request and read the answer's head,
// following redirects, up to the first body byte.
#pragma once

#include <string>

#include "devidu/net/CHttpSocket.h"
#include "devidu/net/ConnectionSettings.h"
#include "devidu/net/HttpConnection.h"
#include "devidu/ui/UserFeedback.h"

namespace devidu::net {

struct ExchangeRules {
  // Message shown when `url`, or a redirect target, is not an accepted URL.
  int BadUrlMessage = 0;
  ConnectFailure OnConnectFailure = ConnectFailure::Report;
  // Header lines added to every request of the exchange, redirects too
  // (BuildHttpRequest); empty for a plain request.
  std::string ExtraHeaders;
  // A "206" answer counts as success like "200" (a ranged request).
  bool AcceptPartialContent = false;
};

// Requests `url` and reads the head of the answer. A redirect ("Location:")
// replaces `url` with its target and starts over, at most kMaxRedirects
// times; one more fails as a broken answer does. A target RedirectRefusal
// refuses (from https to http, a blank or a control character in it, not an
// accepted URL) fails with rules.BadUrlMessage and does not replace `url`.
// Result 1: status 200 (or 206 with rules.AcceptPartialContent; see
// socket.StatusCode()), `socket` is open and the body comes next (the caller
// closes it). Result 0: the failure has been reported through `feedback`
// (rules.BadUrlMessage; 30129 request not sent whole, head unreadable or
// framed in a way that is not read (CHttpSocket::ReceiveHeader), or too
// many redirects; 30177 status other than 200; 30149/30128 from
// OpenHttpConnection) and `socket` is closed; `url` keeps the last target
// followed.
// Once an interruption has been requested, failures are not reported.
int OpenHttpAnswer(CHttpSocket& socket, const ConnectionSettings& settings, std::string& url,
                   ui::UserFeedback& feedback, const ExchangeRules& rules);

}  // namespace devidu::net
