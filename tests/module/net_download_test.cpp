// The catalogue download and the data-file downloads against the scripted
// loopback server: answers, redirects, broken connections, progress,
// write errors, and what is left in the temporary folder afterwards.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "devidu/net/CatalogueDownload.h"
#include "devidu/net/FileDownload.h"
#include "devidu/net/HttpTunables.h"
#include "devidu/net/UrlAnalysis.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Interruption.h"
#include "devidu/platform/SocketTunables.h"
#include "devidu/platform/Text.h"
#include "tests/support/Encodings.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RecordingFeedback.h"
#include "tests/support/SandboxHome.h"

namespace devidu::net {
namespace {

using namespace std::chrono_literals;
using test::ConnectionScript;
using test::LoopbackServer;
using test::Reply;

std::string Ok(const std::string& body) { return "HTTP/1.0 200 OK\r\n\r\n" + body; }
std::string Redirect(const std::string& target) {
  return "HTTP/1.0 301 Moved Permanently\r\nLocation: " + target + "\r\n\r\n";
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The catalogue copy of `text`: UTF-8 with a byte-order mark; nothing for
// an empty body.
std::string StoredCopy(const std::string& text) {
  return text.empty() ? text : "\xEF\xBB\xBF" + text;
}

// Everything in a folder, files and folders alike.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

// Bytes 0..255 over and over: a body that text handling would change.
std::string Binary(std::size_t size) {
  std::string body(size, '\0');
  for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>(i * 7 % 256);
  return body;
}

// Every connection goes to the server as the proxy, whatever host a URL
// names: a script can then redirect to URLs it does not need the port of.
ConnectionSettings ThroughProxy(const LoopbackServer& server, const std::string& url) {
  ConnectionSettings settings;
  settings.Url = url;
  settings.UseProxy = 1;
  settings.ProxyAddress = "127.0.0.1";
  settings.ProxyPort = server.Port();
  return settings;
}

ConnectionSettings Direct(const std::string& url) {
  ConnectionSettings settings;
  settings.Url = url;
  return settings;
}

// Retries as the product makes them, with waits short enough for a test.
RetryPolicy QuickRetries() {
  RetryPolicy policy;
  policy.FirstWait = std::chrono::milliseconds(10);
  return policy;
}

// One ticked item (`data` of `size` bytes) downloaded as a batch of its own.
struct OneDownload {
  int Result = 0;
  CUpdateObject Item;
  std::string Folder;
};
OneDownload DownloadOne(const std::string& data, std::uint32_t size,
                        const ConnectionSettings& settings, ui::UserFeedback& feedback,
                        const RetryPolicy& policy = QuickRetries()) {
  std::vector<CUpdateObject> entries(1);
  entries[0].Data = data;
  entries[0].Size = size;
  OneDownload download;
  download.Result = DownloadAllFiles(
      entries, [](std::size_t) { return true; }, settings, size, feedback, download.Folder,
      policy);
  download.Item = entries[0];
  return download;
}

// A broken or refused answer, as either download meets it.
struct FailureCase {
  const char* name;
  ConnectionScript script;
  bool viaProxy;  // redirect loops: see ThroughProxy
  int catalogueMessage;
  int fileMessage;
  int connections;            // requests the server saw
  const char* url = nullptr;  // instead of the server's URL
  // A data file is requested again after this failure (the catalogue is not).
  bool retried = false;
};

std::vector<FailureCase> FailureCases() {
  return {
      {"404", Reply("HTTP/1.0 404 Not Found\r\n\r\nnot here\n"), false, 30177, 30177, 1},
      {"301 without Location", Reply("HTTP/1.1 301 Moved\r\nServer: x\r\n\r\n"), false, 30177,
       30177, 1},
      {"relative Location", Reply(Redirect("/elsewhere/u.ini")), false, 30134, 30174, 1},
      {"closed before the blank line", Reply("HTTP/1.0 200 OK\r\nServer: x\r\n"), false, 30129,
       30129, 1, nullptr, true},
      {"no status line", Reply(""), false, 30129, 30129, 1, nullptr, true},
      {"reset in the middle of the body",
       ConnectionScript().Send(Ok("[GLOBAL]\r\nKEY=CVOQEL")).ThenReset(), false, 30135, 30135, 1,
       nullptr, true},
      {"redirect loop", Reply(Redirect("http://loop.invalid/again/u.ini")), true, 30129, 30129,
       1 + kMaxRedirects},
      {"announced length longer than the body",
       Reply("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n" + std::string(50, 'x')), false, 30135,
       30135, 1, nullptr, true},
      {"endless header lines",
       ConnectionScript()
           .Send("HTTP/1.0 200 OK\r\n")
           .SendEndlessly("X-Filler: " + std::string(1000, 'f') + "\r\n"),
       false, 30129, 30129, 1},
      {"endless header line",
       ConnectionScript()
           .Send("HTTP/1.0 200 OK\r\nX-Filler: ")
           .SendEndlessly(std::string(4096, 'f')),
       false, 30129, 30129, 1},
  };
}

TEST(CatalogueDownload, FailuresReportOneMessageAndLeaveNoFile) {
  for (auto& c : FailureCases()) {
    SCOPED_TRACE(c.name);
    test::SandboxHome home;
    LoopbackServer server({c.script});
    ConnectionSettings settings = c.viaProxy
                                      ? ThroughProxy(server, "http://catalogue.invalid/u.ini")
                                      : Direct(server.Url("/u.ini"));
    test::RecordingFeedback feedback;
    std::string path = "untouched";
    EXPECT_EQ(GetNetworkControlFile(settings, feedback, {}, path), 0);
    EXPECT_EQ(path, "untouched");
    EXPECT_EQ(feedback.MessageIds(), std::vector<int>{c.catalogueMessage});
    EXPECT_EQ(server.ConnectionCount(), c.connections);
    EXPECT_TRUE(Entries(home.TempDir()).empty());
  }
}

TEST(CatalogueDownload, WritesOneLineEndPerLineAsUtf8) {
  struct Case {
    const char* name;
    ConnectionScript script;
    std::string expected;
  } cases[] = {
      {"empty body", Reply(Ok("")), ""},
      {"closed right after the head", Reply("HTTP/1.0 200 OK\r\nServer: x\r\n\r\n"), ""},
      {"CRLF lines", Reply(Ok("[GLOBAL]\r\nKEY=1\r\n")), "[GLOBAL]\nKEY=1\n"},
      {"last line without line end", Reply(Ok("a\nb")), "a\nb\n"},
      {"CR CR LF", Reply(Ok("a\r\r\nb\r\r\n")), "a\nb\n"},
      {"blank lines kept", Reply(Ok("a\n\r\n\nb\n")), "a\n\n\nb\n"},
      {"body in three-byte pieces", ConnectionScript().Send(Ok("[A]\r\nX=1\r\n[B]\r\n"), 3),
       "[A]\nX=1\n[B]\n"},
      {"bytes past the Content-Length",
       Reply("HTTP/1.0 200 OK\r\nContent-Length: 9\r\n\r\n[A]\r\nX=1\r\nNOT=BODY\r\n"),
       "[A]\nX=1\n"},
      {"Content-Length reached, server stays silent",
       ConnectionScript()
           .Send("HTTP/1.0 200 OK\r\nCONTENT-LENGTH:  5 \r\n\r\n[A]\r\n")
           .ThenStaySilent(),
       "[A]\n"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::SandboxHome home;
    LoopbackServer server({c.script});
    ConnectionSettings settings = Direct(server.Url("/data/u.ini"));
    test::RecordingFeedback feedback;
    std::string path;
    ASSERT_EQ(GetNetworkControlFile(settings, feedback, {}, path), 1);
    EXPECT_TRUE(feedback.Messages.empty());
    EXPECT_EQ(platform::ParentFolder(path), home.TempDir());
    const std::string name = platform::FileName(path);
    EXPECT_TRUE(name.starts_with("ELU") && name.ends_with(".tmp")) << name;
    EXPECT_EQ(ReadAll(path), StoredCopy(c.expected));
    EXPECT_EQ(server.Requests().at(0),
              platform::Format("GET /data/u.ini HTTP/1.0\r\nHost: 127.0.0.1:%d\r\n\r\n",
                               server.Port()));
  }
}

TEST(CatalogueDownload, EightBitLinesAreStoredAsUtf8) {
  test::SandboxHome home;
  // In CP932 the trail byte of 表 is '\\'.
  const std::string cp932 = test::EncodeAs("NAME=彗星軌道要素表", "CP932");
  ASSERT_EQ(cp932.back(), '\\');
  const struct {
    const char* codePage;
    std::string body;
    std::string stored;
  } cases[] = {
      {"auto", cp932 + "\r\n", "NAME=彗星軌道要素表\n"},
      // Each line is read on its own: UTF-8 and CP932 lines in one body.
      {"auto", "A=データ\r\n" + cp932 + "\r\n", "A=データ\nNAME=彗星軌道要素表\n"},
      {"cp932", cp932 + "\n", "NAME=彗星軌道要素表\n"},
      {"utf-8", "A=データ\n", "A=データ\n"},
      // A body with the UTF-8 byte-order mark is UTF-8 whatever the code
      // page, as a file with it is; the copy has one mark, not two.
      {"auto", "\xEF\xBB\xBF" "A=データ\r\n", "A=データ\n"},
      {"cp932", "\xEF\xBB\xBF" "NAME=彗星軌道要素表\r\nB=表\n", "NAME=彗星軌道要素表\nB=表\n"},
      {"utf-8", "\xEF\xBB\xBF", "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.codePage) + ": " + c.body);
    ASSERT_TRUE(platform::SetAnsiCodePage(c.codePage));
    LoopbackServer server({Reply(Ok(c.body))});
    ConnectionSettings settings = Direct(server.Url("/u.ini"));
    test::RecordingFeedback feedback;
    std::string path;
    const int result = GetNetworkControlFile(settings, feedback, {}, path);
    platform::SetAnsiCodePage("auto");
    ASSERT_EQ(result, 1);
    EXPECT_EQ(ReadAll(path), StoredCopy(c.stored));
  }
}

TEST(CatalogueDownload, StartUpFormIsQuietAboutConnectFailuresAndDoesNotPump) {
  test::SandboxHome home;
  const CatalogueDownloadOptions startUp{ConnectFailure::Quiet, false};
  std::string closedUrl;
  {
    LoopbackServer gone({Reply("")});
    closedUrl = gone.Url("/u.ini");
  }
  struct Case {
    const char* name;
    CatalogueDownloadOptions options;
    std::vector<int> messages;
  } cases[] = {
      {"dialog", {}, {30128}},
      {"start-up", startUp, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectionSettings settings = Direct(closedUrl);
    test::RecordingFeedback feedback;
    std::string path;
    EXPECT_EQ(GetNetworkControlFile(settings, feedback, c.options, path), 0);
    EXPECT_EQ(feedback.MessageIds(), c.messages);
  }
  EXPECT_TRUE(Entries(home.TempDir()).empty());

  LoopbackServer server({Reply(Ok("a\nb\nc\n"))});
  for (const auto& [options, pumps] :
       {std::pair{CatalogueDownloadOptions{}, 3}, std::pair{startUp, 0}}) {
    ConnectionSettings settings = Direct(server.Url("/u.ini"));
    test::RecordingFeedback feedback;
    std::string path;
    ASSERT_EQ(GetNetworkControlFile(settings, feedback, options, path), 1);
    EXPECT_EQ(feedback.Pumps, pumps);
    EXPECT_EQ(ReadAll(path), StoredCopy("a\nb\nc\n"));
  }
}

TEST(CatalogueDownload, FollowsRedirectsAndDataFileUrlsComeFromTheLastTarget) {
  test::SandboxHome home;
  const std::string catalogue = "[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\n";
  const std::string data = Binary(3000);
  LoopbackServer last({Reply(Ok(catalogue)), Reply(Ok(data))});
  // A 200 answer with a Location is a redirect too.
  LoopbackServer second(
      {Reply("HTTP/1.0 200 OK\r\nLocation: " + last.Url("/y/cat.ini") + "\r\n\r\nignored")});
  LoopbackServer first({Reply(Redirect(second.Url("/x/cat.ini")))});

  ConnectionSettings settings = Direct(first.Url("/cat.ini"));
  test::RecordingFeedback feedback;
  std::string path;
  ASSERT_EQ(GetNetworkControlFile(settings, feedback, {}, path), 1);
  EXPECT_EQ(settings.Url, last.Url("/y/cat.ini"));
  EXPECT_EQ(ReadAll(path), StoredCopy(catalogue));
  EXPECT_EQ(second.Requests().at(0).substr(0, 25), "GET /x/cat.ini HTTP/1.0\r\n");

  const OneDownload download = DownloadOne("sub\\a.dat", 3000, settings, feedback);
  ASSERT_EQ(download.Result, 1);
  EXPECT_EQ(last.Requests().at(1),
            platform::Format("GET /y/sub/a.dat HTTP/1.0\r\nHost: 127.0.0.1:%d\r\n\r\n",
                             last.Port()));
  EXPECT_EQ(ReadAll(download.Item.LocalFile), data);
  EXPECT_TRUE(feedback.Messages.empty());
}

TEST(FileDownload, FailuresLeaveNoFileAndNoFolder) {
  auto cases = FailureCases();
  cases.push_back({"URL not accepted", Reply(""), false, 0, 30174, 0, "ftp://127.0.0.1/u.ini"});
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::SandboxHome home;
    LoopbackServer server({c.script});
    ConnectionSettings settings = c.viaProxy ? ThroughProxy(server, "http://data.invalid/u.ini")
                                             : Direct(server.Url("/u.ini"));
    if (c.url != nullptr) settings.Url = c.url;
    test::RecordingFeedback feedback;
    const OneDownload download = DownloadOne("a.dat", 100, settings, feedback);
    EXPECT_EQ(download.Result, 0);
    // One message, of the last attempt, however often the item was tried.
    EXPECT_EQ(feedback.MessageIds(), std::vector<int>{c.fileMessage});
    EXPECT_EQ(server.ConnectionCount(), c.retried ? (1 + kDownloadRetries) * c.connections
                                                  : c.connections);
    EXPECT_FALSE(download.Folder.empty());
    EXPECT_TRUE(Entries(home.TempDir()).empty());
    EXPECT_FALSE(feedback.ProgressEnabled);
  }
}

TEST(FileDownload, ProgressMovesOverTheBatchOnWholePercents) {
  const std::size_t block = kDataBlockSize;
  struct Case {
    const char* name;
    std::vector<std::size_t> sizes;
    std::vector<int> progress;
    int pumps;
  } cases[] = {
      // Each item starts at the share of the items before it.
      {"three items", {1000, 2000, 7000}, {0, 0, 10, 30}, 3},
      // Within an item the bar trails by one block and moves only when the
      // whole percent changes.
      {"ten blocks", {10 * block}, {0, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, 10},
      {"head only", {0, 1000}, {0, 0, 0}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::SandboxHome home;
    std::vector<ConnectionScript> scripts;
    std::vector<CUpdateObject> entries;
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      scripts.push_back(Reply(Ok(Binary(c.sizes[i]))));
      entries.emplace_back();
      entries.back().Data = "d\\" + std::to_string(i) + ".dat";
      entries.back().Size = static_cast<std::uint32_t>(c.sizes[i]);
      total += entries.back().Size;
    }
    LoopbackServer server(scripts);
    const ConnectionSettings settings = Direct(server.Url("/cat/u.ini"));
    test::RecordingFeedback feedback;
    std::string folder;
    ASSERT_EQ(DownloadAllFiles(
                  entries, [](std::size_t) { return true; }, settings, total, feedback, folder),
              1);
    EXPECT_EQ(feedback.Progress, c.progress);
    EXPECT_EQ(feedback.Pumps, c.pumps);
    EXPECT_EQ(feedback.RangeLow, 0);
    EXPECT_EQ(feedback.RangeHigh, 100);
    EXPECT_FALSE(feedback.ProgressEnabled);
    EXPECT_EQ(platform::ParentFolder(folder), home.TempDir());
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), c.sizes.size());
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      EXPECT_EQ(platform::ParentFolder(entries[i].LocalFile), folder);
      EXPECT_TRUE(platform::FileName(entries[i].LocalFile).starts_with("ELU"));
      EXPECT_TRUE(platform::FileExists(entries[i].LocalFile));
      EXPECT_EQ(ReadAll(entries[i].LocalFile), Binary(c.sizes[i]));
      EXPECT_TRUE(requests[i].starts_with("GET /cat/d/" + std::to_string(i) + ".dat HTTP/1.0\r\n"))
          << requests[i];
    }
  }
}

TEST(FileDownload, FailureOnSecondItemRemovesTheBatchAndStops) {
  test::SandboxHome home;
  // The second item is cut every time it is tried.
  const ConnectionScript cut = ConnectionScript().Send(Ok(Binary(1500))).ThenReset();
  LoopbackServer server({Reply(Ok(Binary(1000))), cut, cut, cut, cut, Reply(Ok(Binary(7000)))});
  std::vector<CUpdateObject> entries(3);
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].Data = std::to_string(i) + ".dat";
  entries[0].Size = 1000;
  entries[1].Size = 2000;
  entries[2].Size = 7000;
  entries[2].LocalFile = "from an earlier run";
  test::RecordingFeedback feedback;
  std::string folder;
  EXPECT_EQ(DownloadAllFiles(
                entries, [](std::size_t) { return true; }, Direct(server.Url("/u.ini")), 10000,
                feedback, folder, QuickRetries()),
            0);
  EXPECT_EQ(feedback.MessageIds(), std::vector<int>{30135});
  EXPECT_EQ(server.ConnectionCount(), 2 + kDownloadRetries);
  EXPECT_FALSE(platform::PathExists(entries[0].LocalFile));
  EXPECT_FALSE(platform::PathExists(entries[1].LocalFile));
  EXPECT_EQ(entries[2].LocalFile, "from an earlier run");
  EXPECT_FALSE(platform::PathExists(folder));
  EXPECT_TRUE(Entries(home.TempDir()).empty());
}

TEST(FileDownload, UncheckedRowsAreSkippedAndItemRedirectsStayLocal) {
  test::SandboxHome home;
  // The user's own file, named by an unchecked row: never touched.
  const std::string own = home.WriteFile("data/own.dat", "mine");
  LoopbackServer elsewhere({Reply(Ok("moved item"))});
  LoopbackServer server({Reply(Redirect(elsewhere.Url("/moved/a.dat"))), Reply(Ok("item c"))});
  std::vector<CUpdateObject> entries(3);
  entries[0].Data = "a.dat";
  entries[0].Size = 1000;
  entries[1].Data = "b.dat";
  entries[1].Size = 5000;
  entries[1].LocalFile = own;
  entries[2].Data = "c.dat";
  entries[2].Size = 1000;
  const ConnectionSettings settings = Direct(server.Url("/cat/u.ini"));
  test::RecordingFeedback feedback;
  std::string folder;
  ASSERT_EQ(DownloadAllFiles(
                entries, [](std::size_t i) { return i != 1; }, settings, 2000, feedback, folder),
            1);
  EXPECT_EQ(settings.Url, server.Url("/cat/u.ini"));
  EXPECT_EQ(entries[1].LocalFile, own);
  EXPECT_EQ(ReadAll(own), "mine");
  EXPECT_EQ(ReadAll(entries[0].LocalFile), "moved item");
  EXPECT_EQ(ReadAll(entries[2].LocalFile), "item c");
  // The unchecked row's 5000 bytes count nowhere: c starts at 1000 of 2000.
  EXPECT_EQ(feedback.Progress, (std::vector<int>{0, 0, 50}));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[0].starts_with("GET /cat/a.dat "));
  EXPECT_TRUE(requests[1].starts_with("GET /cat/c.dat "));
  EXPECT_TRUE(elsewhere.Requests().at(0).starts_with("GET /moved/a.dat "));
}

TEST(DownloadWriteErrors, WriteFailingMidBodyIsReportedAndLeavesNothing) {
  constexpr std::size_t kLimit = 64 * 1024;
  std::string lines;
  while (lines.size() < 4 * kLimit) lines += "COMET=C/2031 Q1 (Devidu)\r\n";
  test::SandboxHome home;
  LoopbackServer server({Reply(Ok(lines))});
  test::RecordingFeedback feedback;
  {
    test::FileSizeLimit limit(kLimit);
    ConnectionSettings settings = Direct(server.Url("/u.ini"));
    std::string path;
    EXPECT_EQ(GetNetworkControlFile(settings, feedback, {}, path), 0);

    // The item's file is made by the batch; the failed item deletes it.
    const std::string item = platform::MakeUniqueTempFile(home.TempDir(), "ELU");
    const auto size = static_cast<std::uint32_t>(lines.size());
    EXPECT_EQ(DownloadOneFile(settings, server.Url("/big.dat"), item, 0, size, feedback), 0);
  }
  EXPECT_EQ(feedback.MessageIds(), (std::vector<int>{30148, 30176}));
  EXPECT_EQ(server.ConnectionCount(), 2);
  EXPECT_TRUE(Entries(home.TempDir()).empty());
}

// A data file whose answer announces its length: the body is exactly that
// long, whatever else the connection carries or however it ends.
TEST(FileDownload, ContentLengthDecidesWhereTheBodyEnds) {
  const std::string data = Binary(30000);
  const std::string head = "HTTP/1.0 200 OK\r\ncontent-length: 30000\r\n\r\n";
  struct Case {
    const char* name;
    ConnectionScript script;
  } cases[] = {
      {"bytes past the length", Reply(head + data + "not part of the body")},
      {"length reached, server stays silent",
       ConnectionScript().Send(head + data).ThenStaySilent()},
      {"length reached in pieces", ConnectionScript().Send(head).Send(data, 7000)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::SandboxHome home;
    LoopbackServer server({c.script});
    test::RecordingFeedback feedback;
    const OneDownload download =
        DownloadOne("a.dat", 30000, Direct(server.Url("/u.ini")), feedback);
    ASSERT_EQ(download.Result, 1);
    EXPECT_TRUE(feedback.Messages.empty());
    EXPECT_EQ(ReadAll(download.Item.LocalFile), data);
  }
}

// A redirect answer that never ends is dropped after a bounded read; the
// request goes on to the target.
TEST(FileDownload, EndlessRedirectBodyIsCutAndTheTargetFetched) {
  test::SandboxHome home;
  LoopbackServer server({ConnectionScript()
                             .Send(Redirect("http://data.invalid/moved/a.dat"))
                             .SendEndlessly(std::string(8192, 'r')),
                         Reply(Ok("the item"))});
  test::RecordingFeedback feedback;
  const OneDownload download =
      DownloadOne("a.dat", 8, ThroughProxy(server, "http://data.invalid/u.ini"), feedback);
  ASSERT_EQ(download.Result, 1);
  EXPECT_TRUE(feedback.Messages.empty());
  EXPECT_EQ(ReadAll(download.Item.LocalFile), "the item");
  ASSERT_EQ(server.ConnectionCount(), 2);
  EXPECT_TRUE(server.Requests().at(1).starts_with("GET http://data.invalid/moved/a.dat "));
}

// Bodies without length that never end are cut off at their limit; the
// process's file-size limit at that same size would turn one byte more on
// disk into a write error (30176), so 30135 shows nothing past the limit
// was ever written.
TEST(BoundedBodies, EndlessBodiesStopAtTheirLimit) {
  test::SandboxHome home;
  std::string lines;
  while (lines.size() < 64 * 1024) lines += "COMET=C/2031 Q1 (Devidu)\r\n";
  LoopbackServer catalogueServer({ConnectionScript().Send(Ok("")).SendEndlessly(lines)});
  LoopbackServer dataServer({ConnectionScript().Send(Ok("")).SendEndlessly(Binary(65536))});
  test::RecordingFeedback feedback;
  {
    test::FileSizeLimit limit(kMaxCatalogueBody);
    ConnectionSettings settings = Direct(catalogueServer.Url("/u.ini"));
    std::string path;
    EXPECT_EQ(GetNetworkControlFile(settings, feedback, {}, path), 0);
  }
  EXPECT_TRUE(Entries(home.TempDir()).empty());
  {
    // A small entry: the floor of the limit applies.
    test::FileSizeLimit limit(kMinDataBodyLimit);
    const OneDownload download =
        DownloadOne("a.dat", 1000, Direct(dataServer.Url("/u.ini")), feedback);
    EXPECT_EQ(download.Result, 0);
  }
  EXPECT_EQ(feedback.MessageIds(), (std::vector<int>{30135, 30135}));
  EXPECT_TRUE(Entries(home.TempDir()).empty());
}

// Shortens the transfer window for one test, after checking the default.
class ShortTransferWindow {
 public:
  ShortTransferWindow(std::chrono::milliseconds window) : m_saved(platform::GetSocketTimeouts()) {
    EXPECT_EQ(m_saved.Idle, 60s);
    EXPECT_EQ(m_saved.MinBytes, 1024u);
    platform::SetSocketTimeouts({m_saved.Connect, window, m_saved.MinBytes});
  }
  ~ShortTransferWindow() { platform::SetSocketTimeouts(m_saved); }

 private:
  platform::SocketTimeouts m_saved;
};

// A server that trickles fewer bytes per window than the minimum fails the
// transfer as a silent one does; one that keeps the pace, however long it
// takes overall, does not.
TEST(BoundedBodies, TransfersBelowTheMinimumRateFail) {
  ShortTransferWindow shortWindow(600ms);
  struct Case {
    const char* name;
    ConnectionScript script;
    int result;
    std::vector<int> messages;
  } cases[] = {
      {"a byte every 50 ms", ConnectionScript().Send(Ok("")).SendEndlessly("x", 50ms), 0, {30135}},
      {"a head byte every 50 ms", ConnectionScript().SendEndlessly("H", 50ms), 0, {30129}},
      {"2 KiB every 200 ms for 2 s",
       ConnectionScript().Send(Ok("")).Send(std::string(20 * 1024, 'k'), 2048, 200ms),
       1,
       {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::SandboxHome home;
    LoopbackServer server({c.script});
    test::RecordingFeedback feedback;
    // The rate is under test here, not the retries a stalled body gets.
    RetryPolicy once;
    once.Retries = 0;
    const OneDownload download =
        DownloadOne("a.dat", 20 * 1024, Direct(server.Url("/u.ini")), feedback, once);
    EXPECT_EQ(download.Result, c.result);
    EXPECT_EQ(feedback.MessageIds(), c.messages);
    if (c.result == 0) {
      EXPECT_TRUE(Entries(home.TempDir()).empty());
    }
  }
}

// On a slow link a block ends when the pump is due rather than when it is
// full: the window is pumped and the bar moves as the bytes come, with the
// same whole percents as a fast link shows block by block.
TEST(FileDownload, SlowLinkPumpsAndMovesTheBarAsBytesArrive) {
  test::SandboxHome home;
  const std::string data = Binary(10 * 8192);
  ASSERT_LT(data.size(), kDataBlockSize);  // a fast link would take it in one block
  LoopbackServer server({ConnectionScript().Send(Ok("")).Pause(250ms).Send(data, 8192, 250ms)});
  test::RecordingFeedback feedback;
  const OneDownload download = DownloadOne("a.dat", static_cast<std::uint32_t>(data.size()),
                                           Direct(server.Url("/u.ini")), feedback);
  ASSERT_EQ(download.Result, 1);
  EXPECT_EQ(feedback.Progress, (std::vector<int>{0, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
  EXPECT_EQ(feedback.Pumps, 10);
  EXPECT_EQ(ReadAll(download.Item.LocalFile), data);
}

// Feedback whose first pump brings an interruption, as a signal arriving in
// the middle of a body would.
class InterruptingFeedback : public test::RecordingFeedback {
 public:
  void Pump() override {
    RecordingFeedback::Pump();
    platform::RequestInterruption(SIGINT);
  }
};

// An interruption ends either body at the next block or line, cleans up as
// a receive error does, and shows no message.
TEST(Interruption, EndsDownloadsQuietlyAndCleansUp) {
  test::SandboxHome home;
  LoopbackServer catalogueServer({Reply(Ok("[GLOBAL]\r\nKEY=x\r\nCOMMENT=y\r\n"))});
  // Several blocks: the first one's pump interrupts the item.
  const std::size_t size = 3 * kDataBlockSize;
  LoopbackServer dataServer({Reply(Ok(Binary(size)))});
  InterruptingFeedback feedback;
  ConnectionSettings settings = Direct(catalogueServer.Url("/u.ini"));
  std::string path;
  const int catalogue = GetNetworkControlFile(settings, feedback, {}, path);
  const bool interruptedAfterALine = platform::InterruptionRequested();
  platform::ResetInterruption();

  std::vector<CUpdateObject> entries(2);
  entries[0].Data = "a.dat";
  entries[0].Size = 5000;
  entries[1].Data = "b.dat";
  entries[1].Size = 5000;
  std::string folder;
  const int data = DownloadAllFiles(
      entries, [](std::size_t) { return true; }, Direct(dataServer.Url("/u.ini")), 10000, feedback,
      folder);
  platform::ResetInterruption();
  EXPECT_TRUE(interruptedAfterALine);
  EXPECT_EQ(catalogue, 0);
  EXPECT_EQ(data, 0);
  EXPECT_TRUE(feedback.Messages.empty());
  EXPECT_EQ(dataServer.ConnectionCount(), 1);  // the second item was never asked for
  EXPECT_TRUE(Entries(home.TempDir()).empty());
}

}  // namespace
}  // namespace devidu::net
