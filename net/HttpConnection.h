// Opening the connection for a request and sending the request: one
// implementation for every class that talks to the update server, with
// their differences as parameters.
#pragma once

#include <string>

#include "devidu/net/CHttpSocket.h"
#include "devidu/net/ConnectionSettings.h"
#include "devidu/ui/UserFeedback.h"

namespace devidu::net {

// Whether a failed connect is reported to the user (message 30128) or left
// to the caller's result alone.
enum class ConnectFailure { Report, Quiet };

// Connects `socket` for fetching `url`, whose AnalyzeURL parts are `host`
// and `port`:
// - directly to host:port, or to the proxy ChooseProxy names (the
//   settings' proxy with UseProxy, else the environment's);
// - an "https://" URL over TLS verified for `host`; through the proxy
//   inside a CONNECT tunnel to host:port.
// A proxy that ChooseProxy refuses fails the connect: nothing is sent.
// Result 1 when connected (the caller closes the socket on every path), 0
// otherwise. No socket from the system: message 30149 always. Any other
// failure (name resolution, refusal, time-out, proxy tunnel refused,
// certificate refused): message 30128 with ConnectFailure::Report.
int OpenHttpConnection(CHttpSocket& socket, const ConnectionSettings& settings,
                       const std::string& url, const std::string& host, int port,
                       ui::UserFeedback& feedback, ConnectFailure onFailure);

// The request text for `url` (UTF-8): "GET ", target, " HTTP/1.0\r\n",
// "Host: ", host, then ":" and the port when `url` names one other than its
// scheme's default, "\r\n", `extraHeaders` (whole lines, each ending in
// "\r\n"; empty for every request but a resumed download's), "\r\n". The
// target is `path`, or the whole `url` when a plain http URL goes through a
// proxy (ChooseProxy).
std::string BuildHttpRequest(const ConnectionSettings& settings, const std::string& url,
                             const std::string& host, const std::string& path,
                             const std::string& extraHeaders = {});

// Sends BuildHttpRequest's text as 8-bit text in one Send. Result 1 when
// every byte went out, 0 otherwise (nothing is retried).
int SendHttpRequest(CHttpSocket& socket, const ConnectionSettings& settings, const std::string& url,
                    const std::string& host, const std::string& path,
                    const std::string& extraHeaders = {});

}  // namespace devidu::net
