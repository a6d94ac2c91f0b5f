// Which proxy a request goes through: the settings' proxy when it is on,
// else the one the environment names for the URL's scheme, as curl, wget and
// apt read it.
#pragma once

#include <string>
#include <string_view>

#include "devidu/net/ConnectionSettings.h"

namespace devidu::net {

struct ProxyChoice {
  // False: straight to the server (Address, Port unused).
  bool Use = false;
  std::string Address;
  int Port = 0;
  // Where the proxy came from: "the settings", or the name of the
  // environment variable ("https_proxy", "HTTP_PROXY", ...). Also set when
  // the variable's proxy is refused or skipped.
  std::string Source;
  // Not empty: the proxy named by Source cannot be used, and why; the
  // request must fail rather than go around it.
  std::string Refusal;
  // Not empty: the environment's proxy is skipped for this host; the
  // no_proxy variable that says so.
  std::string SkippedBy;
};

// The proxy for a request of `url` (host `host`, from AnalyzeURL):
// - settings.UseProxy on: ProxyAddress:ProxyPort, Source "the settings";
// - else for an "https://" URL the value of https_proxy, or HTTPS_PROXY when
//   the lower-case name is not set at all; for "http://" http_proxy, or
//   HTTP_PROXY (not read in a CGI program, where REQUEST_METHOD is set: there
//   a client's "Proxy:" header arrives as HTTP_PROXY). An empty value names
//   no proxy;
// - unless no_proxy (or NO_PROXY when the lower-case name is not set), a
//   list separated by commas, holds "*" or names the host: an address
//   (IPv4, IPv6 with or without brackets) matches only itself, a name
//   matches itself and every name below it ("example.org" and
//   ".example.org" both match "a.example.org"); names compare without case.
// A proxy value reads "[http://]host[:port][/]" (port 1080 when left out,
// as curl takes it). Refused, with Refusal set: another scheme, a
// "user:password@" part (no proxy authentication yet), a port that is not a
// number from 1 to 65535, or anything after the port but "/".
ProxyChoice ChooseProxy(const ConnectionSettings& settings, std::string_view url,
                        std::string_view host);

// The same for a proxy value alone (the environment form above); Source is
// left empty.
ProxyChoice ParseProxyValue(std::string_view value);

// Whether `list` (the no_proxy form above) says `host` goes straight.
bool NoProxyMatches(std::string_view list, std::string_view host);

}  // namespace devidu::net
