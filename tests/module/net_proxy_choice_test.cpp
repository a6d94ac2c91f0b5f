// Which proxy a request goes through: the settings' proxy, the environment's
// proxy for the URL's scheme, no_proxy, and the proxy values refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devidu/net/ProxyChoice.h"

namespace devidu::net {
namespace {

// Sets or unsets one variable for the lifetime of the object.
class EnvValue {
 public:
  EnvValue(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value != nullptr)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvValue() {
    if (m_old)
      ::setenv(m_name, m_old->c_str(), 1);
    else
      ::unsetenv(m_name);
  }
  EnvValue(const EnvValue&) = delete;
  EnvValue& operator=(const EnvValue&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(ChooseProxy, SettingsThenTheEnvironmentForTheScheme) {
  struct Case {
    const char* name;
    int useProxy;
    const char* url;
    // http_proxy, HTTP_PROXY, https_proxy, HTTPS_PROXY, no_proxy, NO_PROXY,
    // REQUEST_METHOD; nullptr = not set.
    const char* env[7];
    bool use;
    const char* address;
    int port;
    const char* source;
    const char* skippedBy;
    bool refused;
  } cases[] = {
      {"nothing set", 0, "http://a.test/u.ini", {}, false, "", 0, "", "", false},
      {"settings", 1, "https://a.test/u.ini", {"http://e:1", 0, "http://e:2"}, true, "set.test",
       3128, "the settings", "", false},
      {"settings also under no_proxy", 1, "https://a.test/u.ini", {0, 0, 0, 0, "*"}, true,
       "set.test", 3128, "the settings", "", false},
      {"http_proxy for http", 0, "http://a.test/u.ini", {"http://p.test:8080/"}, true, "p.test",
       8080, "http_proxy", "", false},
      {"http_proxy is not for https", 0, "https://a.test/u.ini", {"http://p.test:8080"}, false,
       "", 0, "", "", false},
      {"https_proxy for https", 0, "https://a.test/u.ini", {0, 0, "p.test:3129"}, true, "p.test",
       3129, "https_proxy", "", false},
      {"upper case alone", 0, "https://a.test/u.ini", {0, 0, 0, "http://P.test:81"}, true,
       "P.test", 81, "HTTPS_PROXY", "", false},
      {"lower case wins", 0, "http://a.test/u.ini", {"http://low:1", "http://up:2"}, true, "low",
       1, "http_proxy", "", false},
      {"empty lower case: no proxy", 0, "http://a.test/u.ini", {"", "http://up:2"}, false, "", 0,
       "", "", false},
      {"HTTP_PROXY ignored in a CGI program", 0, "http://a.test/u.ini",
       {0, "http://up:2", 0, 0, 0, 0, "GET"}, false, "", 0, "", "", false},
      {"port left out", 0, "http://a.test/u.ini", {"http://p.test"}, true, "p.test", 1080,
       "http_proxy", "", false},
      {"IPv6 address", 0, "http://a.test/u.ini", {"http://[::1]:3128"}, true, "::1", 3128,
       "http_proxy", "", false},
      {"no_proxy: the name", 0, "http://a.test/u.ini", {"p:1", 0, 0, 0, "x.test, a.test"}, false,
       "", 0, "http_proxy", "no_proxy", false},
      {"no_proxy: a name below", 0, "http://b.A.test/u.ini", {"p:1", 0, 0, 0, ".a.test"}, false,
       "", 0, "http_proxy", "no_proxy", false},
      {"no_proxy: a longer name is no match", 0, "http://ba.test/u.ini",
       {"p:1", 0, 0, 0, "a.test"}, true, "p", 1, "http_proxy", "", false},
      {"no_proxy: address exact", 0, "https://127.0.0.1/u.ini",
       {0, 0, "p:1", 0, "localhost,127.0.0.1"}, false, "", 0, "https_proxy", "no_proxy", false},
      {"no_proxy: no suffix match on addresses", 0, "https://10.0.0.1/u.ini",
       {0, 0, "p:1", 0, "0.0.1"}, true, "p", 1, "https_proxy", "", false},
      {"no_proxy: star", 0, "https://a.test/u.ini", {0, 0, "p:1", 0, " * "}, false, "", 0,
       "https_proxy", "no_proxy", false},
      {"NO_PROXY when no_proxy is not set", 0, "https://a.test/u.ini",
       {0, 0, "p:1", 0, 0, "a.test"}, false, "", 0, "https_proxy", "NO_PROXY", false},
      {"no_proxy wins over NO_PROXY", 0, "https://a.test/u.ini",
       {0, 0, "p:1", 0, "other.test", "a.test"}, true, "p", 1, "https_proxy", "", false},
      {"credentials refused", 0, "https://a.test/u.ini", {0, 0, "http://u:pw@p.test:3128"},
       false, "", 0, "https_proxy", "", true},
      {"another scheme refused", 0, "http://a.test/u.ini", {"socks5://p.test:1080"}, false, "",
       0, "http_proxy", "", true},
      {"port out of range refused", 0, "http://a.test/u.ini", {"p.test:70000"}, false, "", 0,
       "http_proxy", "", true},
      {"a path refused", 0, "http://a.test/u.ini", {"http://p.test:3128/x"}, false, "", 0,
       "http_proxy", "", true},
  };
  static const char* const kNames[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                       "no_proxy",   "NO_PROXY",   "REQUEST_METHOD"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<EnvValue>> env;
    for (int i = 0; i < 7; ++i) env.push_back(std::make_unique<EnvValue>(kNames[i], c.env[i]));
    ConnectionSettings settings;
    settings.UseProxy = c.useProxy;
    settings.ProxyAddress = "set.test";
    std::string host = c.url;
    host = host.substr(host.find("//") + 2);
    host = host.substr(0, host.find('/'));
    const ProxyChoice choice = ChooseProxy(settings, c.url, host);
    EXPECT_EQ(choice.Use, c.use);
    EXPECT_EQ(choice.Refusal.empty(), !c.refused) << choice.Refusal;
    EXPECT_EQ(choice.Source, c.source);
    EXPECT_EQ(choice.SkippedBy, c.skippedBy);
    if (c.use) {
      EXPECT_EQ(choice.Address, c.address);
      EXPECT_EQ(choice.Port, c.port);
    }
  }
}

TEST(ChooseProxy, CredentialsAreRefusedWithAClearReason) {
  EXPECT_EQ(ParseProxyValue("http://user:secret@proxy.test:3128").Refusal,
            "a proxy with user:password@ is not supported (no proxy authentication yet)");
}

}  // namespace
}  // namespace devidu::net
