/*
 * Decides how a request reaches its server. The settings' proxy wins outright. Otherwise
 * ChooseProxy picks the environment variable for the URL's scheme, lets a no_proxy list send the
 * host straight, and only then hands the value to ParseProxyValue. The result is Use with Address
 * and Port, or Use false with nothing set, SkippedBy set, or Refusal set; in the last two Source
 * names the variable.
 */
#include "devidu/net/ProxyChoice.h"

#include <arpa/inet.h>

#include <cstdlib>

#include "devidu/net/UrlAnalysis.h"
#include "devidu/platform/Text.h"

namespace devidu::net {
namespace {

// Applied only when the value names no port at all; a colon with nothing after it is refused
// instead.
constexpr int kDefaultProxyPort = 1080;
constexpr const char* kFromSettings = "the settings";

// The value of the first of the two names that is set, and that name.
const char* Lookup(const char* lower, const char* upper, std::string& name) {
  if (const char* value = std::getenv(lower)) {
    name = lower;
    return value;
  }
  if (const char* value = std::getenv(upper)) {
    name = upper;
    return value;
  }
  return nullptr;
}

std::string_view WithoutBrackets(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    return host.substr(1, host.size() - 2);
  return host;
}

bool IsAddress(std::string_view host) {
  const std::string text(WithoutBrackets(host));
  unsigned char buffer[16];
  return ::inet_pton(AF_INET, text.c_str(), buffer) == 1 ||
         ::inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

}  // namespace

ProxyChoice ParseProxyValue(std::string_view value) {
  ProxyChoice choice;
  std::string_view rest = platform::Trim(value);
  const std::size_t scheme = rest.find("://");
  if (scheme != std::string_view::npos) {
    if (!platform::EqualsNoCase(rest.substr(0, scheme), "http")) {
      choice.Refusal =
          "only http:// proxies are supported, not " + std::string(rest.substr(0, scheme)) + "://";
      return choice;
    }
    rest.remove_prefix(scheme + 3);
  }
  const std::size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  // Only a single trailing '/' may follow the authority: "p:3128/" passes, "p:3128/x" is refused.
  if (slash != std::string_view::npos && rest.substr(slash) != "/") {
    choice.Refusal = "a proxy is named by host and port, with nothing after them";
    return choice;
  }
  if (authority.find('@') != std::string_view::npos) {
    choice.Refusal = "a proxy with user:password@ is not supported (no proxy authentication yet)";
    return choice;
  }
  std::string_view host = authority;
  std::string_view port;
  bool portGiven = false;
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) {
      choice.Refusal = "the proxy's address lacks its ']'";
      return choice;
    }
    host = authority.substr(1, close - 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty() && !after.starts_with(':')) {
      choice.Refusal = "something other than a port follows the proxy's address";
      return choice;
    }
    portGiven = !after.empty();
    if (portGiven) port = after.substr(1);
  } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    portGiven = true;
  }
  if (host.empty()) {
    choice.Refusal = "no proxy host";
    return choice;
  }
  for (const char c : host) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) {
      choice.Refusal = "the proxy's host holds a blank or a control character";
      return choice;
    }
  }
  int number = kDefaultProxyPort;
  if (portGiven) {
    number = 0;
    for (const char c : port) {
      // Testing the bound before each digit keeps the int from overflowing: "70000" ends at 70000
      // and fails the range check below, while "700000" is cut to 0 at its sixth digit. A
      // non-digit also gives 0, so "80a", "0" and an empty port are all refused.
      if (c < '0' || c > '9' || number > 65535) {
        number = 0;
        break;
      }
      number = number * 10 + (c - '0');
    }
    if (port.empty() || number < 1 || number > 65535) {
      choice.Refusal =
          "the proxy's port \"" + std::string(port) + "\" is not a number from 1 to 65535";
      return choice;
    }
  }
  choice.Use = true;
  choice.Address = std::string(host);
  choice.Port = number;
  return choice;
}

bool NoProxyMatches(std::string_view list, std::string_view host) {
  const std::string name = platform::ToLowerAscii(WithoutBrackets(host));
  const bool address = IsAddress(name);
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    std::string_view entry = platform::Trim(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    if (entry == "*") return true;
    if (entry.empty()) continue;
    // An address matches only an entry equal to it, with brackets and case dropped on both sides;
    // no suffix rule applies to it.
    if (address) {
      if (platform::ToLowerAscii(WithoutBrackets(entry)) == name) return true;
      continue;
    }
    if (entry.starts_with('.')) entry.remove_prefix(1);
    const std::string suffix = platform::ToLowerAscii(entry);
    if (suffix.empty()) continue;
    if (name == suffix) return true;
    // The character before the suffix must be a dot, so "example.org" matches "a.example.org" but
    // not "badexample.org".
    if (name.size() > suffix.size() && name.ends_with(suffix) &&
        name[name.size() - suffix.size() - 1] == '.')
      return true;
  }
  return false;
}

ProxyChoice ChooseProxy(const ConnectionSettings& settings, std::string_view url,
                        std::string_view host) {
  // The settings' proxy is used for every URL and host, ahead of the environment and of any
  // no_proxy list.
  if (settings.UseProxy != 0) {
    ProxyChoice choice;
    choice.Use = true;
    choice.Address = settings.ProxyAddress;
    choice.Port = settings.ProxyPort;
    choice.Source = kFromSettings;
    return choice;
  }
  std::string name;
  const char* value = nullptr;
  if (IsHttpsUrl(url)) {
    value = Lookup("https_proxy", "HTTPS_PROXY", name);
  } else if (const char* lower = std::getenv("http_proxy")) {
    name = "http_proxy";
    value = lower;
  } else if (std::getenv("REQUEST_METHOD") == nullptr) {
    // Outside CGI only: a CGI program gets a client's "Proxy:" header as
    // HTTP_PROXY.
    value = std::getenv("HTTP_PROXY");
    if (value != nullptr) name = "HTTP_PROXY";
  }
  if (value == nullptr || platform::Trim(value).empty()) return {};

  std::string listName;
  // no_proxy is consulted before the value is parsed, so a host it lists goes straight even when
  // the proxy value itself would be refused.
  if (const char* list = Lookup("no_proxy", "NO_PROXY", listName);
      list != nullptr && NoProxyMatches(list, host)) {
    ProxyChoice straight;
    straight.Source = name;
    straight.SkippedBy = listName;
    return straight;
  }
  ProxyChoice choice = ParseProxyValue(value);
  choice.Source = name;
  return choice;
}

}  // namespace devidu::net
