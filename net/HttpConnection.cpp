/*
 * Opens the connection for one request and builds and sends the request text. OpenHttpConnection
 * clears the socket, asks ChooseProxy for a route, connects TCP to the proxy or the server, opens
 * a CONNECT tunnel for https through a proxy, wraps https in TLS, then records the connect error
 * on the socket and attaches the stream only on success. BuildHttpRequest picks the request target
 * by a second ChooseProxy call on the same settings, URL and host, so both must be given the
 * values used to connect. SendHttpRequest converts the text to 8-bit and sends it once.
 */
#include "devidu/net/HttpConnection.h"

#include <memory>

#include "devidu/net/HttpTunables.h"
#include "devidu/net/ProxyChoice.h"
#include "devidu/net/ProxyTunnel.h"
#include "devidu/net/UrlAnalysis.h"
#include "devidu/platform/Diagnostics.h"
#include "devidu/platform/TcpSocket.h"
#include "devidu/platform/Text.h"
#include "devidu/platform/TlsStream.h"
#include "devidu/res/StringIds.h"

namespace devidu::net {
namespace {

using res::kMsgNoNetwork;
using res::kMsgCannotConnect;

// Proxy form: only plain http hands the whole URL to the proxy; an https
// request travels inside the tunnel, addressed as to the server itself.
bool UsesProxyForm(const ConnectionSettings& settings, const std::string& url,
                   const std::string& host) {
  // An https request through a proxy still takes the path form, because the CONNECT tunnel already
  // addresses the server.
  return !IsHttpsUrl(url) && ChooseProxy(settings, url, host).Use;
}

}  // namespace

int OpenHttpConnection(CHttpSocket& socket, const ConnectionSettings& settings,
                       const std::string& url, const std::string& host, int port,
                       ui::UserFeedback& feedback, ConnectFailure onFailure) {
  // Closing and clearing the error first means a socket reused after a redirect keeps nothing from
  // the last attempt; a refused proxy returns with the error left at None.
  socket.Close();
  socket.NoteConnectError(platform::ConnectError::None);
  const bool secure = IsHttpsUrl(url);
  const ProxyChoice proxy = ChooseProxy(settings, url, host);
  // The diagnostic lines are only built when wanted, and the URL is redacted before it is written.
  if (platform::DiagnosticsWanted()) {
    std::string line = "GET " + platform::RedactUrl(url);
    if (proxy.Use)
      line += " through the proxy " + proxy.Address + ":" + std::to_string(proxy.Port) + " (" +
              proxy.Source + ")";
    platform::Diagnose(line);
    if (!proxy.SkippedBy.empty())
      platform::Diagnose("proxy: " + proxy.Source + " not used for " + host + " (" +
                         proxy.SkippedBy + ")");
  }
  // A proxy the user named but that cannot be used is never gone around:
  // the request would leave by a way the user did not choose.
  if (!proxy.Refusal.empty()) {
    platform::Diagnose("proxy: " + proxy.Source + " refused: " + proxy.Refusal);
    if (onFailure == ConnectFailure::Report) {
      feedback.ShowMessage(kMsgCannotConnect, ui::Icon::Exclamation, ui::Buttons::Ok);
    }
    return 0;
  }
  // The TCP socket is owned here and then moves into the TLS stream or straight into `stream`; on
  // any failure it is destroyed on return.
  auto tcp = std::make_unique<platform::TcpSocket>();
  platform::ConnectError error =
      proxy.Use ? tcp->Connect(proxy.Address, proxy.Port) : tcp->Connect(host, port);
  // Only https through a proxy needs the tunnel; plain http through a proxy sends the whole URL as
  // its target instead.
  if (error == platform::ConnectError::None && secure && proxy.Use) {
    error = OpenProxyTunnel(*tcp, host, port);
  }

  std::unique_ptr<platform::ByteStream> stream;
  if (error == platform::ConnectError::None && secure) {
    // The handshake verifies the server's `host`, never the proxy address, also when the bytes
    // travel through the tunnel.
    auto tls = std::make_unique<platform::TlsStream>(std::move(tcp));
    error = tls->Handshake(host);
    stream = std::move(tls);
  } else {
    stream = std::move(tcp);
  }

  // The error is recorded before every failure return, NoSocket included, so the caller can read
  // why the connect failed.
  socket.NoteConnectError(error);
  // Having no socket is reported whatever `onFailure` says.
  if (error == platform::ConnectError::NoSocket) {
    feedback.ShowMessage(kMsgNoNetwork, ui::Icon::Exclamation, ui::Buttons::Ok);
    return 0;
  }
  if (error != platform::ConnectError::None) {
    if (onFailure == ConnectFailure::Report) {
      feedback.ShowMessage(kMsgCannotConnect, ui::Icon::Exclamation, ui::Buttons::Ok);
    }
    return 0;
  }
  socket.Attach(std::move(stream));
  return 1;
}

std::string BuildHttpRequest(const ConnectionSettings& settings, const std::string& url,
                             const std::string& host, const std::string& path,
                             const std::string& extraHeaders) {
  std::string request = "GET ";
  request += UsesProxyForm(settings, url, host) ? url : path;
  request += " HTTP/1.0\r\n";
  request += "Host: ";
  request += host;
  // The port belongs to the authority the server is asked for, unless it
  // is the scheme's own.
  std::string analysedHost;
  std::string analysedPath;
  // Only a URL that AnalyzeURL accepts can add a port: an https URL naming 8443 gives "Host:
  // host:8443", while a port equal to the scheme's default adds nothing.
  int port = 0;
  if (AnalyzeURL(url, analysedHost, analysedPath, &port) == 1 &&
      port != (IsHttpsUrl(url) ? kHttpsPort : kHttpPort)) {
    request += ":" + std::to_string(port);
  }
  request += "\r\n";
  request += extraHeaders;
  // This empty line ends the head; `extraHeaders` must already end each of its lines in CRLF.
  request += "\r\n";
  return request;
}

int SendHttpRequest(CHttpSocket& socket, const ConnectionSettings& settings, const std::string& url,
                    const std::string& host, const std::string& path,
                    const std::string& extraHeaders) {
  const std::string bytes =
      platform::Utf8ToAnsi(BuildHttpRequest(settings, url, host, path, extraHeaders));
  // A short send counts as failure; the rest is never sent.
  return socket.Send(bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size())
             ? 1
             : 0;
}

}  // namespace devidu::net
