// `devidu update -v` against the scripted loopback server, plain and over
// TLS: the catalogue, not the server's framing, decides what a data body
// may be. Each row is judged by the exit code, what is installed and dated,
// the most bytes seen in the batch folder while the run went on, the
// request bytes each server saw (Host lines included), the message and the
// -v line; no row may leave a terminal command in the output or the log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "devidu/host/CRegistry.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Text.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Encodings.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SandboxHome.h"
#include "tests/support/TestServers.h"

namespace devidu {
namespace {

namespace fs = std::filesystem;
using platform::Format;
using test::ConnectionScript;
using test::LoopbackServer;

constexpr std::size_t kItemSize = 176;
constexpr std::uint64_t kDataBound = 64ull * 1024 * 1024;  // max(64 MiB, 4 x 176)
constexpr const char* kCataloguePath = "/cat/update.ini";

const std::string kCatalogue =
    "[GLOBAL]\r\nKEY=CVOQEL120-DATA-UPDATE-1.0\r\nSECTION1=Nova\r\n"
    "[Nova]\r\nNAME=Nova\r\nFILE=DERAVE7:star\\nova.dat\r\nDATA=nova.dat\r\nSIZE=176\r\n"
    "DATE=2026/12/03\r\n";
constexpr const char* kTarget = "CorCvo/7.0/star/nova.dat";

std::string DataBytes() {
  std::string body(kItemSize, '\0');
  for (std::size_t i = 0; i < kItemSize; ++i) body[i] = static_cast<char>(i * 13 % 256);
  return body;
}

std::string WithLength(const std::string& body) {
  return Format("HTTP/1.1 200 OK\r\nContent-Length: %zu\r\n\r\n", body.size()) + body;
}

// One connection's answer. "{other}" in Bytes stands for the other
// server's "http://127.0.0.1:<port>".
struct Answer {
  std::string Bytes;
  enum class Then { Close, StaySilent, SendEndlessly } After = Then::Close;
};

Answer Endless(std::string head) { return {std::move(head), Answer::Then::SendEndlessly}; }

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

std::vector<ConnectionScript> Scripts(const std::vector<Answer>& answers,
                                      const std::string& other) {
  std::vector<ConnectionScript> scripts;
  for (const Answer& a : answers) {
    std::string bytes = a.Bytes;
    ReplaceAll(bytes, "{other}", other);
    ConnectionScript script;
    script.Send(bytes);
    if (a.After == Answer::Then::StaySilent) script.ThenStaySilent();
    if (a.After == Answer::Then::SendEndlessly) script.SendEndlessly(std::string(65536, 'x'));
    scripts.push_back(script);
  }
  // A connection past the script is a fault the request lists show; it
  // gets a 404 rather than a hang.
  scripts.push_back(test::Reply("HTTP/1.0 404 Not Found\r\n\r\n"));
  return scripts;
}

std::string Request(const std::string& path, int port) {
  return Format("GET %s HTTP/1.0\r\nHost: 127.0.0.1:%d\r\n\r\n", path.c_str(), port);
}

struct Outcome {
  int ExitCode = -1;
  std::string Output;
  std::uint64_t PeakBatchBytes = 0;
};

// Bytes in the files of the download batch folders (the catalogue copy
// lies beside them and is not counted).
std::uint64_t BatchBytes(const std::string& tempDir) {
  std::uint64_t total = 0;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(tempDir, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it.depth() < 1) continue;
    std::error_code sizeError;
    const auto size = fs::file_size(it->path(), sizeError);
    if (!sizeError) total += size;
  }
  return total;
}

class AnswerFraming : public ::testing::Test {
 protected:
  test::SandboxHome home;
  const std::string kestrelle = home.DataHome() + "/Kestrelle";
  int runs = 0;

  // Runs devidu with -v, sampling the batch folder's bytes every
  // millisecond or so while it runs.
  Outcome Devidu(std::vector<std::string> args) {
    args.insert(args.begin(), DEVIDU_EXE);
    test::ChildProcess child(args, home.Root() + Format("/run%d.out", ++runs));
    Outcome run;
    while (!child.Ended()) {
      run.PeakBatchBytes = std::max(run.PeakBatchBytes, BatchBytes(home.TempDir()));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    run.ExitCode = child.Wait();
    run.Output = child.Output();
    return run;
  }
  std::string Installed() const {
    return platform::ReadFileBytes(kestrelle + "/" + kTarget).value_or("<missing>");
  }
  static std::string StoredDate() {
    return UnderRoot0([] { return CRegistry::ReadText("Cvoelu", "DERAVE7:star\\nova.dat"); });
  }
  std::string Log() const {
    return platform::ReadFileBytes(home.StateHome() + "/Kestrelle/devidu.log").value_or("");
  }
  void ForgetRun() {
    test::RemoveTree(home.DataHome());
    test::RemoveTree(CRegistry::RootFile(0));
  }
  bool TempDirEmpty() const { return fs::is_empty(home.TempDir()); }
};

// Terminal commands a server could slip into our output.
bool HoldsTerminalCommand(const std::string& text) {
  return text.find('\x1b') != std::string::npos || text.find('\x07') != std::string::npos ||
         text.find("\xc2\x9b") != std::string::npos;
}

TEST_F(AnswerFraming, TheCatalogueBoundsTheBodyAndOneFramingIsRead) {
  test::TestServers servers;
  DEVIDU_REQUIRE_TEST_SERVERS(servers);
  test::ScopedEnv trust("SSL_CERT_FILE", servers.CaFile);
  const std::string pki = platform::ParentFolder(servers.CaFile);
  const test::ServerIdentity identity{pki + "/server.pem", pki + "/server.key"};

  const std::string data = DataBytes();
  const std::string bom = "\xEF\xBB\xBF";
  const std::string cat = "/cat/update.ini";
  const std::string nova = "/cat/nova.dat";
  struct Row {
    const char* name;
    bool tls;                         // the server of the catalogue URL
    std::vector<Answer> answers;      // its connections, in order
    std::vector<Answer> other;        // the plain "{other}" server's
    std::vector<std::string> paths;   // requests the first server saw
    std::vector<std::string> otherPaths;
    bool installed;                   // else exit 3, nothing installed or dated
    std::uint64_t peakBound;          // most batch bytes allowed during the run
    const char* message;              // "" = none
    std::string verbose;              // part of the -v output
  } rows[] = {
      // 1: the bound, with and without a length.
      {"a length far above the bound, then an endless body",
       false,
       {{WithLength(kCatalogue)},
        Endless("HTTP/1.1 200 OK\r\nContent-Length: 1000000000000000000\r\n\r\n")},
       {},
       {cat, nova},
       {},
       false,
       0,
       "devidu: [30135]",
       "devidu: answer: Content-Length 1000000000000000000 is more than the 67108864 bytes this "
       "body may have"},
      {"no length and an endless body",
       true,
       {{WithLength(kCatalogue)}, Endless("HTTP/1.0 200 OK\r\n\r\n")},
       {},
       {cat, nova},
       {},
       false,
       kDataBound,
       "devidu: [30135]",
       "devidu: receive: body longer than 67108864 bytes"},
      {"a catalogue announcing more than a catalogue may be",
       false,
       {{"HTTP/1.1 200 OK\r\nContent-Length: 16777217\r\n\r\n" + kCatalogue}},
       {},
       {cat},
       {},
       false,
       0,
       "devidu: [30135]",
       "devidu: answer: Content-Length 16777217 is more than the 16777216 bytes"},
      // 2: one framing, for bodies and for redirects.
      {"two different lengths",
       false,
       {{WithLength(kCatalogue)},
        {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nContent-Length: 176\r\n\r\n" + data}},
       {},
       {cat, nova},
       {},
       false,
       0,
       "devidu: [30129]",
       "devidu: answer: broken framing: two Content-Length headers, 100 and 176"},
      {"a catalogue with two different lengths",
       true,
       {{"HTTP/1.1 200 OK\r\nContent-Length: 50\r\n" + WithLength(kCatalogue).substr(17)}},
       {},
       {cat},
       {},
       false,
       0,
       "devidu: [30129]",
       "devidu: answer: broken framing: two Content-Length headers, 50 and "},
      {"a length that is a list",
       true,
       {{WithLength(kCatalogue)},
        {"HTTP/1.1 200 OK\r\nContent-Length: 176, 176\r\n\r\n" + data}},
       {},
       {cat, nova},
       {},
       false,
       0,
       "devidu: [30129]",
       "devidu: answer: broken framing: Content-Length \"176, 176\" is not a decimal number"},
      {"chunked",
       true,
       {{WithLength(kCatalogue)},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nb0\r\n" + data + "\r\n0\r\n\r\n"}},
       {},
       {cat, nova},
       {},
       false,
       0,
       "devidu: [30129]",
       "devidu: answer: broken framing: Transfer-Encoding \"chunked\" on an HTTP/1.0 request"},
      {"gzip",
       false,
       {{WithLength(kCatalogue)},
        {"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n" + WithLength(data).substr(17)}},
       {},
       {cat, nova},
       {},
       false,
       0,
       "devidu: [30129]",
       "devidu: answer: broken framing: Content-Encoding \"gzip\" was not asked for"},
      {"identity coding, a length given twice alike",
       false,
       {{WithLength(kCatalogue)},
        {"HTTP/1.1 200 OK\r\nContent-Encoding: identity\r\nContent-Length: 176\r\n" +
         WithLength(data).substr(17)}},
       {},
       {cat, nova},
       {},
       true,
       kItemSize,
       "",
       "devidu: answer: HTTP/1.1 200 OK"},
      {"a redirect with length 0 on a connection kept open",
       false,
       {{WithLength(kCatalogue)},
        {"HTTP/1.1 302 Found\r\nLocation: {other}/moved/nova.dat\r\nContent-Length: 0\r\n\r\n",
         Answer::Then::StaySilent}},
       {{WithLength(data)}},
       {cat, nova},
       {"/moved/nova.dat"},
       true,
       kItemSize,
       "",
       "devidu: redirect to http://127.0.0.1:"},
      {"a chunked redirect",
       false,
       {{WithLength(kCatalogue)},
        {"HTTP/1.1 302 Found\r\nLocation: {other}/moved/nova.dat\r\n"
         "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n"}},
       {{WithLength(data)}},
       {cat, nova},
       {},
       false,
       0,
       "devidu: [30129]",
       "devidu: answer: broken framing: Transfer-Encoding \"chunked\""},
      // 3: no way back to clear text.
      {"an https catalogue redirected to http",
       true,
       {{"HTTP/1.1 301 Moved\r\nLocation: {other}/cat/update.ini\r\nContent-Length: 0\r\n\r\n"}},
       {{WithLength(kCatalogue)}, {WithLength(data)}},
       {cat},
       {},
       false,
       0,
       "devidu: [30134]",
       ": it leaves https for plain http"},
      {"an https data file redirected to http",
       true,
       {{WithLength(kCatalogue)},
        {"HTTP/1.1 302 Found\r\nLocation: {other}/nova.dat\r\nContent-Length: 0\r\n\r\n"}},
       {{WithLength(data)}},
       {cat, nova},
       {},
       false,
       0,
       "devidu: [30174]",
       "/nova.dat: it leaves https for plain http"},
      // 4: server text never reaches a request line or a terminal as it is.
      {"a Location holding a bare CR",
       false,
       {{WithLength(kCatalogue)},
        {"HTTP/1.1 302 Found\r\nLocation: {other}/a\rGET /evil HTTP/1.0\r\nContent-Length: "
         "0\r\n\r\n"}},
       {{WithLength(data)}},
       {cat, nova},
       {},
       false,
       0,
       "devidu: [30174]",
       "/a\\x0dGET /evil HTTP/1.0: it holds a control character"},
      {"a Location holding a blank",
       false,
       {{WithLength(kCatalogue)},
        {"HTTP/1.1 302 Found\r\nLocation: {other}/my nova.dat\r\nContent-Length: 0\r\n\r\n"}},
       {{WithLength(data)}},
       {cat, nova},
       {},
       false,
       0,
       "devidu: [30174]",
       "/my nova.dat: it holds a blank"},
      {"a status line with terminal commands",
       true,
       {{WithLength(kCatalogue)},
        {"HTTP/1.1 404 \x1b]0;owned\x07\xc2\x9b" "2JNot Found\r\nContent-Length: 0\r\n\r\n"}},
       {},
       {cat, nova},
       {},
       false,
       0,
       "devidu: [30177]",
       "devidu: answer: HTTP/1.1 404 \\x1b]0;owned\\x07\\xc2\\x9b2JNot Found"},
      // 7: the catalogue's code page.
      {"a catalogue with the UTF-8 byte-order mark",
       true,
       {{WithLength(bom + kCatalogue)}, {WithLength(data)}},
       {},
       {cat, nova},
       {},
       true,
       kItemSize,
       "",
       "devidu: GET https://127.0.0.1:"},
      {"a catalogue in UTF-16",
       false,
       {{WithLength(test::EncodeAs(kCatalogue, "UTF-16"))}},
       {},
       {cat},
       {},
       false,
       0,
       "devidu: [30166]",
       "devidu: not a catalogue: "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.tls ? "https: " : "http: ") + row.name);
    ForgetRun();
    LoopbackServer other(Scripts(row.other, ""));
    const std::string otherRoot = other.Url("");
    LoopbackServer server(Scripts(row.answers, otherRoot),
                          row.tls ? std::optional(identity) : std::nullopt);
    const Outcome run = Devidu({"update", "-v", "--url", server.Url(kCataloguePath), "--yes"});

    EXPECT_EQ(run.ExitCode, row.installed ? 0 : 3) << run.Output;
    EXPECT_EQ(Installed(), row.installed ? data : "<missing>");
    EXPECT_EQ(StoredDate(), row.installed ? "20261203" : "");
    EXPECT_LE(run.PeakBatchBytes, row.peakBound);
    EXPECT_TRUE(TempDirEmpty()) << ::testing::PrintToString(test::ListTree(home.TempDir()));

    std::vector<std::string> expected;
    for (const std::string& path : row.paths) expected.push_back(Request(path, server.Port()));
    EXPECT_EQ(server.Requests(), expected);
    expected.clear();
    for (const std::string& path : row.otherPaths) expected.push_back(Request(path, other.Port()));
    EXPECT_EQ(other.Requests(), expected);

    if (row.message[0] != '\0')
      EXPECT_NE(run.Output.find(row.message), std::string::npos) << run.Output;
    else
      EXPECT_EQ(run.Output.find("devidu: ["), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find(row.verbose), std::string::npos) << run.Output;
    EXPECT_FALSE(HoldsTerminalCommand(run.Output)) << run.Output;
    EXPECT_FALSE(HoldsTerminalCommand(Log()));
  }
}

// Causes with -v for a proxy that refuses the tunnel, and the proxy taken
// from the environment: which server each row's request reached, and the
// -v line naming the proxy and where it came from. "{A}", "{B}" and
// "{tiny}" in the values stand for the scripted proxies and tinyproxy.
TEST_F(AnswerFraming, ProxiesFromTheSettingsAndTheEnvironment) {
  test::TestServers servers;
  DEVIDU_REQUIRE_TEST_SERVERS(servers);
  test::ScopedEnv trust("SSL_CERT_FILE", servers.CaFile);
  const std::string pki = platform::ParentFolder(servers.CaFile);
  const test::ServerIdentity identity{pki + "/server.pem", pki + "/server.key"};
  const std::string docName = Format("proxy-rows-%d.ini", ::getpid());
  test::PutDocrootFile(servers, docName, kCatalogue);

  const std::string catalogueAnswer = WithLength(kCatalogue);
  const std::string forbidden = "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n";
  const std::string invalidUrl = "http://catalogue.invalid/cat/update.ini";
  const std::string proxyForm =
      "GET " + invalidUrl + " HTTP/1.0\r\nHost: catalogue.invalid\r\n\r\n";
  enum class Url { Origin, Invalid, Nginx };
  struct Row {
    const char* name;
    Url url;
    std::vector<std::pair<const char*, std::string>> env;
    char settingsProxy;  // 'A', 'B' or 0 (UseProxy off)
    std::string answerA;
    bool scanned;        // else exit 3 with message 30128
    int connectsA, connectsB, connectsOrigin;
    std::string verbose;
  } rows[] = {
      {"the settings' proxy answers CONNECT with 407", Url::Origin, {}, 'A',
       "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n\r\n",
       false, 1, 0, 0, "refused: HTTP/1.1 407 Proxy Authentication Required"},
      {"tinyproxy from https_proxy answers CONNECT with 403", Url::Origin,
       {{"https_proxy", "{tiny}"}}, 0, "", false, 0, 0, 0, "refused: HTTP/1.0 403 "},
      {"tinyproxy from https_proxy, without a scheme, tunnels to nginx", Url::Nginx,
       {{"https_proxy", "{tinyhost}"}}, 0, "", true, 0, 0, 0,
       "through the proxy 127.0.0.1:{tinyport} (https_proxy)"},
      {"http_proxy takes a plain http URL in proxy form", Url::Invalid,
       {{"http_proxy", "{A}"}}, 0, catalogueAnswer, true, 1, 0, 0,
       "through the proxy 127.0.0.1:{Aport} (http_proxy)"},
      {"http_proxy wins over HTTP_PROXY", Url::Invalid,
       {{"HTTP_PROXY", "{A}"}, {"http_proxy", "{B}/"}}, 0, forbidden, true, 0, 1, 0,
       "through the proxy 127.0.0.1:{Bport} (http_proxy)"},
      {"http_proxy is not for https", Url::Origin, {{"http_proxy", "{A}"}}, 0, forbidden, true,
       0, 0, 1, "devidu: GET https://127.0.0.1:{originport}/cat/update.ini\n"},
      {"no_proxy names the host", Url::Origin,
       {{"https_proxy", "{A}"}, {"no_proxy", "localhost, 127.0.0.1"}}, 0, forbidden, true, 0, 0,
       1, "devidu: proxy: https_proxy not used for 127.0.0.1 (no_proxy)"},
      {"NO_PROXY names another host", Url::Origin,
       {{"https_proxy", "{A}"}, {"NO_PROXY", "example.org"}}, 0, forbidden, false, 1, 0, 0,
       "refused: HTTP/1.1 403 Forbidden"},
      {"the settings' proxy over http_proxy", Url::Invalid, {{"http_proxy", "{A}"}}, 'B',
       forbidden, true, 0, 1, 0, "through the proxy 127.0.0.1:{Bport} (the settings)"},
      {"a proxy with user and password", Url::Origin,
       {{"https_proxy", "http://user:secret@127.0.0.1:{Aport}"}}, 0, forbidden, false, 0, 0, 0,
       "devidu: proxy: https_proxy refused: a proxy with user:password@ is not supported (no "
       "proxy authentication yet)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LoopbackServer origin({test::Reply(catalogueAnswer)}, identity);
    LoopbackServer proxyA({test::Reply(row.answerA)});
    LoopbackServer proxyB({test::Reply(catalogueAnswer)});
    const auto fill = [&](std::string text) {
      ReplaceAll(text, "{tinyhost}", Format("127.0.0.1:%d", servers.ProxyPort));
      ReplaceAll(text, "{tinyport}", std::to_string(servers.ProxyPort));
      ReplaceAll(text, "{tiny}", Format("http://127.0.0.1:%d", servers.ProxyPort));
      ReplaceAll(text, "{Aport}", std::to_string(proxyA.Port()));
      ReplaceAll(text, "{Bport}", std::to_string(proxyB.Port()));
      ReplaceAll(text, "{originport}", std::to_string(origin.Port()));
      ReplaceAll(text, "{A}", proxyA.Url(""));
      ReplaceAll(text, "{B}", proxyB.Url(""));
      return text;
    };
    std::vector<std::unique_ptr<test::ScopedEnv>> env;
    for (const auto& [name, value] : row.env)
      env.push_back(std::make_unique<test::ScopedEnv>(name, fill(value)));
    CRegistry::Write("Cvoelu", "UseProxy", row.settingsProxy != 0 ? "1" : "0");
    CRegistry::Write("Cvoelu", "ProxyAddress", "127.0.0.1");
    CRegistry::Write("Cvoelu", "ProxyPort",
                     std::to_string(row.settingsProxy == 'B' ? proxyB.Port() : proxyA.Port()));
    const std::string url = row.url == Url::Origin  ? origin.Url(kCataloguePath)
                            : row.url == Url::Nginx ? servers.HttpsUrl(docName)
                                                    : invalidUrl;

    const Outcome run = Devidu({"scan", "-v", "--url", url});
    if (row.scanned) {
      EXPECT_EQ(run.ExitCode, 0) << run.Output;
      EXPECT_NE(run.Output.find("[x] Nova "), std::string::npos) << run.Output;
    } else {
      EXPECT_EQ(run.ExitCode, 3) << run.Output;
      EXPECT_NE(run.Output.find("devidu: [30128]"), std::string::npos) << run.Output;
    }
    EXPECT_NE(run.Output.find(fill(row.verbose)), std::string::npos) << run.Output;
    EXPECT_EQ(run.Output.find("secret"), std::string::npos) << run.Output;
    EXPECT_EQ(proxyA.ConnectionCount(), row.connectsA);
    EXPECT_EQ(proxyB.ConnectionCount(), row.connectsB);
    EXPECT_EQ(origin.ConnectionCount(), row.connectsOrigin);
    // What each scripted server saw: CONNECT to the origin's authority, the
    // whole URL to a plain proxy, the path to the origin itself.
    const std::string authority = Format("127.0.0.1:%d", origin.Port());
    const std::string tunnel =
        "CONNECT " + authority + " HTTP/1.0\r\nHost: " + authority + "\r\n\r\n";
    for (const LoopbackServer* proxy : {&proxyA, &proxyB}) {
      for (const std::string& request : proxy->Requests())
        EXPECT_EQ(request, row.url == Url::Invalid ? proxyForm : tunnel);
    }
    for (const std::string& request : origin.Requests())
      EXPECT_EQ(request, Request(kCataloguePath, origin.Port()));
  }
}

}  // namespace
}  // namespace devidu
