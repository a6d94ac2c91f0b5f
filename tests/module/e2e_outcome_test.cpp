// What `devidu update --json` says became of each entry, against what is on
// disk: every failure is tied to the entry it is about, with the message
// shown for it and its cause, and the run's result and exit code follow
// from the entries.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "devidu/host/CRegistry.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Text.h"
#include "tests/support/CatalogueText.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SandboxHome.h"

namespace devidu {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::Format;
using test::CatalogueEntry;
using test::ConnectionScript;

// SHA-256 of "abc" (FIPS 180-2, example 1).
constexpr const char* kAbcDigest =
    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// Wraps `body` in a complete HTTP/1.1 200 answer whose Content-Length is the body's byte count and
// which closes the connection, so each scripted connection carries exactly one response;
// Answer("abd") declares Content-Length: 3.
std::string Answer(const std::string& body) {
  return Format("HTTP/1.1 200 OK\r\nContent-Length: %zu\r\nConnection: close\r\n\r\n",
                body.size()) +
         body;
}

// What one entry of the JSON report must say: its outcome string, the id of the message tied to
// it, and a fragment its cause must contain.
struct Expected {
  const char* outcome;
  int messageId;      // 0: no message
  const char* cause;  // a part of the cause; "" when none is asked for
};

// One row of the table: the catalogue's entries and their data, how the run reaches them, any
// setup before the run, and the run-level and per-entry results expected.
struct Case {
  const char* name;
  // True: the catalogue is fetched with --url from the loopback server; false: it is read with
  // --file from the sandbox, with the data files beside it.
  bool network;
  std::vector<CatalogueEntry> entries;
  std::vector<std::string> bodies;  // entry i's data as served or beside the catalogue
  std::vector<std::string> answers;  // network: the data files' answers, in order
  // Called after the catalogue and data are written and before the binary starts; null when the
  // case needs nothing more.
  std::function<void(test::SandboxHome&)> prepare;
  int exitCode;
  const char* result;
  std::vector<Expected> expected;
  std::vector<bool> onDisk;  // entry i's target holds its body afterwards
};

// Entries shared by the cases; Target turns their FILE value into the path the onDisk check reads.
const CatalogueEntry kNova{"Nova", "新星", "DERAVE7:star\\nova.dat", "nova.dat", 3};
const CatalogueEntry kRedSpot{"RedSpot", "大赤斑", "DERAVE7:solar\\redspot.dat", "redspot.dat", 3};
const CatalogueEntry kComet{"COMET", "彗星", "DERAVE7:solar\\cvocmt.eld", "comet.txt", 29};
const std::string kCometData = "C 0001P        new elements\n";

// Takes the entry by value and adds an SHA256 line to the copy, so the shared constants themselves
// stay without a digest.
CatalogueEntry WithDigest(CatalogueEntry entry, const std::string& digest) {
  entry.Extra.emplace_back("SHA256", digest);
  return entry;
}

// One sandbox home serves every case of the test, so the case loop clears what the previous case
// installed before it runs.
class RunOutcomes : public ::testing::Test {
 protected:
  test::SandboxHome home;
  // Numbers the runs so each gets its own out/err files (out1.txt and err1.txt, then out2.txt and
  // err2.txt), and no case reads an earlier case's output.
  int runs = 0;

  // Takes the text after the first colon, turns backslashes into slashes and puts it under the
  // engine folder: "DERAVE7:star\\nova.dat" gives DataHome() +
  // "/Kestrelle/CorCvo/7.0/star/nova.dat". The prefix before the colon is not looked at.
  std::string Target(const CatalogueEntry& entry) const {
    std::string path = entry.File.substr(entry.File.find(':') + 1);
    std::replace(path.begin(), path.end(), '\\', '/');
    return home.DataHome() + "/Kestrelle/CorCvo/7.0/" + path;
  }
};

TEST_F(RunOutcomes, EachEntryIsToldWhatBecameOfIt) {
  // Its path climbs out with "..\\": the case expects it reported as refused with no message,
  // while Nova still installs and the run completes with exit code 0.
  const CatalogueEntry refused{"Escape", "外", "DERAVE7:..\\..\\..\\escape.dat", "escape.dat", 3};
  // In the 404 case only RedSpot's request gets a scripted answer; the expected report has RedSpot
  // failed and Nova not installed, and the run's result is "failed" rather than "items-failed".
  const Case cases[] = {
      {"a checksum that does not match, from the server",
       true,
       {WithDigest(kNova, kAbcDigest), kRedSpot},
       {"abd", "red"},
       {Answer("abd"), Answer("red")},
       nullptr,
       3,
       "items-failed",
       {{"failed", 30176, "expected ba7816bf"}, {"installed", 0, ""}},
       {false, true}},
      {"a checksum that does not match, from a file",
       false,
       {WithDigest(kNova, kAbcDigest), kRedSpot},
       {"abd", "red"},
       {},
       nullptr,
       3,
       "items-failed",
       {{"failed", 30176, "expected ba7816bf"}, {"installed", 0, ""}},
       {false, true}},
      {"a data file the server does not have",
       true,
       {kRedSpot, kNova},
       {"red", "new"},
       {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
       nullptr,
       3,
       "failed",
       {{"failed", 30177, "404"}, {"not-installed", 0, ""}},
       {false, false}},
      {"dates that cannot be recorded",
       false,
       {kNova, kRedSpot},
       {"new", "red"},
       {},
       [](test::SandboxHome&) { fs::create_directories(CRegistry::RootFile(0)); },
       3,
       "items-failed",
       {{"failed", 30301, "CorCvo7.ini"}, {"failed", 30301, "CorCvo7.ini"}},
       {true, true}},
      {"comets without an element file",
       false,
       {kComet, kNova},
       {kCometData, "new"},
       {},
       nullptr,
       3,
       "items-failed",
       {{"failed", 30158, "element file"}, {"installed", 0, ""}},
       {false, true}},
      {"comets whose element file is a folder",
       false,
       {kComet},
       {kCometData},
       {},
       [](test::SandboxHome& sandbox) {
         // A folder where the comet element file belongs, so the COMET entry must fail with a
         // cause naming a folder.
         fs::create_directories(sandbox.DataHome() + "/Kestrelle/CorCvo/7.0/solar/cvocmt.eld");
       },
       3,
       "items-failed",
       {{"failed", 30158, "is a folder"}},
       {false}},
      {"a target name the module refuses",
       false,
       {refused, kNova},
       {"out", "new"},
       {},
       nullptr,
       0,
       "completed",
       {{"refused", 0, ""}, {"installed", 0, ""}},
       {false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings file is removed as a tree because the dates case turns that path into a folder.
    test::RemoveTree(home.DataHome());
    test::RemoveTree(CRegistry::RootFile(0));
    test::CatalogueText text;
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      text.Add(c.entries[i]);
      home.WriteFile("cat/" + c.entries[i].Data, c.bodies[i]);
    }
    const std::string catalogue = home.WriteFile("cat/update.ini", text.Text());
    // Runs after the catalogue and data exist, so a case can put something in the way of what the
    // run will write.
    if (c.prepare) c.prepare(home);

    // The first connection serves the catalogue; later ones serve `answers` in order, so those
    // must follow the catalogue's entry order.
    std::vector<ConnectionScript> scripts = {ConnectionScript().Send(Answer(text.Text()))};
    for (const std::string& answer : c.answers) scripts.push_back(ConnectionScript().Send(answer));
    test::LoopbackServer server(scripts);
    std::vector<std::string> args = {"update", "--json", "--yes"};
    if (c.network) {
      args.insert(args.end(), {"--url", server.Url("/cat/update.ini")});
    } else {
      args.insert(args.end(), {"--file", catalogue});
    }
    test::ChildOptions options;
    // Stderr goes to its own file, so stdout parses as JSON on its own and the messages shown can
    // be searched apart from it.
    options.ErrorFile = home.Path(Format("err%d.txt", ++runs));
    const test::RunResult run = test::RunDevidu(args, home.Path(Format("out%d.txt", runs)), options);
    const std::string errors = platform::ReadFileBytes(*options.ErrorFile).value_or("");
    EXPECT_EQ(run.ExitCode, c.exitCode) << errors;
    // With exceptions off, bad JSON yields a discarded value instead of a throw, and the assertion
    // below prints the raw output.
    const json report = json::parse(run.Output, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << run.Output;
    EXPECT_EQ(report["result"], c.result);
    EXPECT_EQ(report["exitCode"], c.exitCode);
    const json& entries = report["entries"];
    // An assertion, because the loop below indexes the report's entries by the catalogue's order.
    ASSERT_EQ(entries.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      SCOPED_TRACE(c.entries[i].Section);
      const Expected& e = c.expected[i];
      EXPECT_EQ(entries[i]["outcome"], e.outcome) << entries[i].dump();
      if (e.messageId == 0) {
        EXPECT_FALSE(entries[i].contains("message")) << entries[i].dump();
      } else {
        EXPECT_EQ(entries[i]["message"]["id"], e.messageId) << entries[i].dump();
        EXPECT_FALSE(entries[i]["message"]["text"].get<std::string>().empty());
        // The cause must contain the case's fragment; an empty fragment is found at position 0 in
        // any cause.
        EXPECT_NE(entries[i]["message"]["cause"].get<std::string>().find(e.cause),
                  std::string::npos)
            << entries[i].dump();
        // The message the entry names is one the user saw.
        EXPECT_NE(errors.find(Format("%d", e.messageId)), std::string::npos) << errors;
      }
      // A missing file reads as nullopt, which never equals a body, so absent and differing bytes
      // both count as not present.
      const bool present = platform::ReadFileBytes(Target(c.entries[i])) == c.bodies[i];
      EXPECT_EQ(present, c.onDisk[i]);
    }
  }
}

}  // namespace
}  // namespace devidu
