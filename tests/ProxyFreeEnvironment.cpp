// Linked into every test executable: the tests talk to servers on loopback
// and must not be sent to a proxy that the shell running them names. A test
// that wants an environment proxy sets it itself (test::ScopedEnv).
#include <cstdlib>
#include <initializer_list>

namespace {

const bool gProxyVariablesCleared = [] {
  for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "no_proxy",
                           "NO_PROXY", "REQUEST_METHOD"})
    ::unsetenv(name);
  return true;
}();

}  // namespace
