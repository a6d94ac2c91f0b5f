// `devidu update` against the scripted loopback server, plain and over TLS:
// which answers count as a whole data file, and catalogue checksums. Each
// run is judged by what it leaves: the installed file, the recorded date,
// the messages and the temporary folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "devidu/host/CRegistry.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Text.h"
#include "tests/support/CatalogueText.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SandboxHome.h"
#include "tests/support/TestServers.h"

namespace devidu {
namespace {

namespace fs = std::filesystem;
using platform::Format;
using test::ConnectionScript;
using test::LoopbackServer;

// The success line of `devidu update`; a run with refused items still prints it, and a run that
// fails does not.
constexpr const char* kComplete = "status: 更新が完了しました\n";
// Every catalogue item declares this SIZE; the first test's data file is also exactly this many
// bytes.
constexpr std::size_t kItemSize = 100000;

// Bytes 0..255 over and over.
std::string Binary(std::size_t size) {
  // Because 13 is odd and so shares no factor with 256, every 256 consecutive indexes give all 256
  // byte values, NUL, CR and LF among them. For example, i = 20 gives 260 % 256 = 4.
  std::string body(size, '\0');
  for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>(i * 13 % 256);
  return body;
}

// The announced length is separate from the body, so a case can promise more bytes than it sends,
// or send more than it promises.
std::string WithLength(const std::string& body, std::size_t length) {
  return Format("HTTP/1.1 200 OK\r\nContent-Length: %zu\r\nConnection: close\r\n\r\n", length) +
         body;
}

// One catalogue item: its section and what it installs.
struct Item {
  const char* section;
  const char* file;    // FILE
  const char* data;    // DATA
  const char* target;  // below $XDG_DATA_HOME/Kestrelle
  // An empty string means Catalogue writes no SHA256 key for the item.
  std::string sha256;  // "" = no key
};

std::string Catalogue(const std::vector<Item>& items) {
  test::CatalogueText text;
  for (const Item& item : items) {
    // Each entry gets an empty second field and kItemSize as its size, whatever body the test
    // later serves.
    test::CatalogueEntry entry{item.section, "", item.file, item.data, kItemSize};
    if (!item.sha256.empty()) entry.Extra.emplace_back("SHA256", item.sha256);
    text.Add(entry);
  }
  return text.Text();
}

class DownloadTrust : public ::testing::Test {
 protected:
  test::SandboxHome home;
  // Built from `home`, which is declared and so constructed first; moving this member above `home`
  // would make it read an unconstructed object.
  const std::string kestrelle = home.DataHome() + "/Kestrelle";
  int runs = 0;

  test::RunResult Update(const std::vector<std::string>& source) {
    std::vector<std::string> args = {"update"};
    args.insert(args.end(), source.begin(), source.end());
    args.push_back("--yes");
    // Each run writes its output to a new file (run1.out, run2.out, …), so earlier runs' output
    // stays readable.
    return test::RunDevidu(args, home.Root() + Format("/run%d.out", ++runs));
  }
  std::string Installed(const std::string& target) const {
    return platform::ReadFileBytes(kestrelle + "/" + target).value_or("<missing>");
  }
  // Looked up by the item's FILE value; the tests expect "" when nothing was recorded.
  static std::string StoredDate(const Item& item) {
    return UnderRoot0([&] { return CRegistry::ReadText("Cvoelu", item.file); });
  }
  // Clears the installed files and the recorded dates, so each case starts as if no update had
  // run. Otherwise a file installed by an earlier case would pass a later case's checks.
  void ForgetRun() {
    test::RemoveTree(home.DataHome());
    test::RemoveTree(CRegistry::RootFile(0));
  }
  // Whatever the outcome, a run must leave nothing in its temporary folder.
  bool TempDirEmpty() const { return fs::is_empty(home.TempDir()); }
};

const Item kNova{"Nova", "DERAVE7:star\\nova.dat", "nova.dat", "CorCvo/7.0/star/nova.dat", ""};

// The data file's answer, over HTTP and HTTPS: only a body that is whole by
// its Content-Length (or, without one, by an orderly end) is installed.
TEST_F(DownloadTrust, OnlyWholeBodiesAreInstalled) {
  test::TestServers servers;
  DEVIDU_REQUIRE_TEST_SERVERS(servers);
  test::ScopedEnv trust("SSL_CERT_FILE", servers.CaFile);
  // The server certificate and key lie in the same folder as the CA file that SSL_CERT_FILE
  // trusts.
  const std::string pki = platform::ParentFolder(servers.CaFile);
  const test::ServerIdentity identity{pki + "/server.pem", pki + "/server.key"};

  const std::string data = Binary(kItemSize);
  const std::string half = data.substr(0, kItemSize / 2);
  const std::string catalogue = Catalogue({kNova});
  struct Case {
    const char* name;
    bool tls;
    ConnectionScript answer;
    bool installed;  // else refused with 30135
  } cases[] = {
      {"length longer than the body, then close", false,
       ConnectionScript().Send(WithLength(half, kItemSize)).ThenClose(), false},
      {"length longer than the body, then close", true,
       ConnectionScript().Send(WithLength(half, kItemSize)).ThenClose(), false},
      {"length longer than the body, then close without close_notify", true,
       ConnectionScript().Send(WithLength(half, kItemSize)).ThenCloseWithoutNotify(), false},
      {"exact length, then close", false,
       ConnectionScript().Send(WithLength(data, kItemSize)).ThenClose(), true},
      {"exact length, then close without close_notify", true,
       ConnectionScript().Send(WithLength(data, kItemSize)).ThenCloseWithoutNotify(), true},
      {"no length, then close", false,
       ConnectionScript().Send("HTTP/1.0 200 OK\r\n\r\n" + data).ThenClose(), true},
      {"no length, then close with close_notify", true,
       ConnectionScript().Send("HTTP/1.0 200 OK\r\n\r\n" + data).ThenClose(), true},
      {"no length, then close without close_notify", true,
       ConnectionScript().Send("HTTP/1.0 200 OK\r\n\r\n" + data).ThenCloseWithoutNotify(), false},
      {"bytes past the length", false,
       ConnectionScript().Send(WithLength(data + "TRAILING BYTES", kItemSize)).ThenClose(), true},
      {"bytes past the length", true,
       ConnectionScript()
           .Send(WithLength(data + "TRAILING BYTES", kItemSize))
           .ThenCloseWithoutNotify(),
       true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.tls ? "https: " : "http: ") + c.name);
    ForgetRun();
    // Every body refused here was cut short, and is asked for again; the
    // retry is answered 404, which ends the item without more retries.
    const bool cut = !c.installed;
    // The server answers connections in order: the catalogue first, then the case's answer for the
    // data file, then a 404 that only a retry reaches.
    LoopbackServer server(
        {ConnectionScript().Send(WithLength(catalogue, catalogue.size())), c.answer,
         ConnectionScript().Send("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n")},
        c.tls ? std::optional(identity) : std::nullopt);
    const test::RunResult run = Update({"--url", server.Url("/cat/update.ini")});
    // A refused body leads to one retry, so there are three connections (catalogue, data, retry);
    // an installed body needs only two. The ASSERT ends the whole test at the first case that
    // differs.
    ASSERT_EQ(server.ConnectionCount(), cut ? 3 : 2) << run.Output;
    // The data file's URL comes from the catalogue's folder: /cat/update.ini gives /cat/nova.dat.
    EXPECT_TRUE(server.Requests().at(1).starts_with("GET /cat/nova.dat HTTP/1.0\r\n"));
    if (c.installed) {
      EXPECT_EQ(run.ExitCode, 0) << run.Output;
      EXPECT_NE(run.Output.find(kComplete), std::string::npos) << run.Output;
      // An accepted body produces no "devidu: [" message at all.
      EXPECT_EQ(run.Output.find("devidu: ["), std::string::npos) << run.Output;
      EXPECT_EQ(Installed(kNova.target), data);
      EXPECT_EQ(StoredDate(kNova), "20261203");
    } else {
      EXPECT_NE(run.ExitCode, 0) << run.Output;
      EXPECT_NE(run.Output.find(cut ? "devidu: [30177]" : "devidu: [30135]"), std::string::npos)
          << run.Output;
      EXPECT_EQ(run.Output.find(kComplete), std::string::npos) << run.Output;
      EXPECT_EQ(Installed(kNova.target), "<missing>");
      EXPECT_EQ(StoredDate(kNova), "");
    }
    // Both accepted and refused downloads must clean up after themselves.
    EXPECT_TRUE(TempDirEmpty()) << ::testing::PrintToString(test::ListTree(home.TempDir()));
  }
}

// Items whose SHA256 key the data does not match (or that is no digest at
// all) are refused like a failed copy; the others of the run install.
TEST_F(DownloadTrust, ChecksumsDecideWhatIsInstalled) {
  // SHA-256 of "abc" (FIPS 180-2, example 1), written in capitals.
  const std::string abcDigest = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
  // Nova's body "abc" matches its digest and installs. RedSpot's "abd" does not match, and
  // Bessel's key is no digest, so both are refused. ImageDB has no key and installs. That gives
  // two refusals.
  const std::vector<Item> items = {
      {"Nova", "DERAVE7:star\\nova.dat", "nova.dat", "CorCvo/7.0/star/nova.dat", abcDigest},
      {"RedSpot", "DERAVE7:solar\\redspot.dat", "redspot.dat", "CorCvo/7.0/solar/redspot.dat",
       abcDigest},
      {"Bessel", "DERAVE7:solar\\bessel.dat", "bessel.dat", "CorCvo/7.0/solar/bessel.dat",
       "not-a-digest"},
      {"ImageDB", "CVOQEL12:imagedb\\imagedb.dat", "imagedb.dat", "cvoqel12/imagedb/imagedb.dat",
       ""},
  };
  const std::vector<std::string> bodies = {"abc", "abd", "abc", "images"};
  const std::vector<bool> installs = {true, false, false, true};
  const std::string catalogue = Catalogue(items);

  const std::string folder = home.Root() + "/cat";
  // File mode reads the data files from beside the catalogue, so the same bodies are written
  // there.
  home.WriteFile("cat/update.ini", catalogue);
  for (std::size_t i = 0; i < items.size(); ++i)
    home.WriteFile(std::string("cat/") + items[i].data, bodies[i]);
  // The server gets one connection for the catalogue, then one per body in item order, matching
  // the order in which the network run asks for them.
  std::vector<ConnectionScript> scripts = {
      ConnectionScript().Send(WithLength(catalogue, catalogue.size()))};
  for (const std::string& body : bodies)
    scripts.push_back(ConnectionScript().Send(WithLength(body, body.size())));
  LoopbackServer server(scripts);

  const struct {
    const char* label;
    std::vector<std::string> source;
  } sources[] = {
      {"network", {"--url", server.Url("/cat/update.ini")}},
      {"file", {"--file", folder + "/update.ini"}},
  };
  for (const auto& s : sources) {
    SCOPED_TRACE(s.label);
    ForgetRun();
    const test::RunResult run = Update(s.source);
    // Refused items do not fail the run; it still reports completion.
    EXPECT_NE(run.Output.find(kComplete), std::string::npos) << run.Output;
    std::size_t refusals = 0;
    // Each search resumes one byte past the last match, so every message is counted exactly once.
    for (std::size_t at = 0; (at = run.Output.find("devidu: [30176]", at)) != std::string::npos; ++at)
      ++refusals;
    EXPECT_EQ(refusals, 2u) << run.Output;
    for (std::size_t i = 0; i < items.size(); ++i) {
      SCOPED_TRACE(items[i].section);
      EXPECT_EQ(Installed(items[i].target), installs[i] ? bodies[i] : "<missing>");
      EXPECT_EQ(StoredDate(items[i]), installs[i] ? "20261203" : "");
    }
    EXPECT_TRUE(TempDirEmpty()) << ::testing::PrintToString(test::ListTree(home.TempDir()));
  }
  // 1 catalogue plus 4 items, all from the network run. The file run makes no connection, and a
  // refused checksum causes no further request.
  EXPECT_EQ(server.ConnectionCount(), 5);
}

}  // namespace
}  // namespace devidu
