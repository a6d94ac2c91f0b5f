// Data items received beside their targets, continued after a cut and
// tried again after a failure that may pass, against the scripted loopback
// server: what is requested, what is kept, what the file holds at the end.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "devidu/net/FileDownload.h"
#include "devidu/net/PartialDownload.h"
#include "devidu/platform/Diagnostics.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Interruption.h"
#include "devidu/platform/Sha256.h"
#include "devidu/platform/Text.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RecordingFeedback.h"
#include "tests/support/SandboxHome.h"

namespace devidu::net {
namespace {

using namespace std::chrono_literals;
using test::ConnectionScript;
using test::LoopbackServer;
using test::Reply;
using Clock = std::chrono::steady_clock;

// Bytes that differ from position to position, so a piece put at the
// wrong offset shows.
std::string Body(std::size_t size, char seed = 'a') {
  std::string body(size, '\0');
  // Each byte is (i*131 + i/977 + seed) mod 251. For example, with seed 'a' (97), byte 0 is 97 and
  // byte 1 is 228. Every value is below 251, so it fits in a char.
  for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>((i * 131 + i / 977 + seed) % 251);
  return body;
}

std::string Head(const std::string& status, std::size_t length, const std::string& extra) {
  // The extra headers must each end in CRLF themselves. For example, Head("200 OK", 5, "") gives
  // "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n".
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(length) + "\r\n" + extra +
         "\r\n";
}

std::string Whole(const std::string& body, const std::string& validators) {
  return Head("200 OK", body.size(), validators) + body;
}

std::string Rest(const std::string& body, std::size_t from, const std::string& validators) {
  // A 206 for the bytes from `from` to the end; `from` must be below the size. For example, size
  // 1000 and from 100 give Content-Length 900 and "bytes 100-999/1000".
  return Head("206 Partial Content", body.size() - from,
              validators + "Content-Range: bytes " + std::to_string(from) + "-" +
                  std::to_string(body.size() - 1) + "/" + std::to_string(body.size()) + "\r\n") +
         body.substr(from);
}

// The first `sent` bytes of a whole answer, then the connection breaks.
// The pause lets the client take every byte before the reset.
ConnectionScript CutAfter(const std::string& body, std::size_t sent, const std::string& validators) {
  return ConnectionScript()
      .Send(Head("200 OK", body.size(), validators) + body.substr(0, sent))
      .Pause(300ms)
      .ThenReset();
}

std::string DigestOf(const std::string& bytes) {
  platform::Sha256 hash;
  hash.Update(bytes.data(), bytes.size());
  return hash.HexDigest();
}

// A strong tag. Resumed requests send it back as If-Range, and the expected ranged requests below
// carry it with its quotes.
constexpr const char* kTag = "ETag: \"v1\"\r\n";

// The count is retries after the first try: the 500 case with 3 makes four requests, and 0 allows
// one. The 10 ms first wait means only a Retry-After from the server can make a wait last about a
// second.
RetryPolicy Retries(int count) {
  RetryPolicy policy;
  policy.Retries = count;
  policy.FirstWait = 10ms;
  return policy;
}

// Records where the batch stood each time it said so.
class ProgressRecorder : public test::RecordingFeedback {
 public:
  // Keeps only the batch's done count; the per-body Progress list comes from the base class.
  void ShowRunProgress(const ui::RunProgress& progress) override { Done.push_back(progress.Done); }
  std::vector<std::uint64_t> Done;
};

template <typename T>
bool NeverBackwards(const std::vector<T>& values) {
  // Non-strict order, so repeated values pass, and an empty list passes too.
  return std::is_sorted(values.begin(), values.end());
}

// One catalogue entry installed as DERAVE7:big\item.dat.
struct Item {
  // Members are built in declaration order, so home exists before target is formed from its
  // DataHome(), and target before partial.
  test::SandboxHome home;
  std::string target = home.DataHome() + "/Kestrelle/CorCvo/7.0/big/item.dat";
  std::string partial = PartialPathFor(target);
  // One entry is reused across Download calls, so a second call in the same test sees the first
  // call's results copied back into it.
  CUpdateObject entry;

  Item(std::uint32_t size, const std::string& date = "2026/12/01") {
    entry.Section = "Big";
    entry.File = "DERAVE7:big\\item.dat";
    entry.Data = "item.dat";
    entry.Size = size;
    entry.Date = date;
  }

  // Wraps the entry for DownloadAllFiles with a selector that takes every index and the entry's
  // size as the total. Only LocalFile and LocalSha256 are copied back. The catalogue is
  // /cat/update.ini, and the requests expected below ask for /cat/item.dat beside it.
  int Download(const LoopbackServer& server, ui::UserFeedback& feedback, const RetryPolicy& policy) {
    std::vector<CUpdateObject> entries{entry};
    ConnectionSettings settings;
    settings.Url = server.Url("/cat/update.ini");
    std::string folder;
    const int result = DownloadAllFiles(
        entries, [](std::size_t) { return true; }, settings, entry.Size, feedback, folder, policy);
    entry.LocalFile = entries[0].LocalFile;
    entry.LocalSha256 = entries[0].LocalSha256;
    return result;
  }
};

std::string PlainRequest(const LoopbackServer& server) {
  // The Host line carries the port because the loopback port is never the scheme's 80.
  return "GET /cat/item.dat HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) +
         "\r\n\r\n";
}

std::string RangedRequest(const LoopbackServer& server, std::size_t from,
                          const std::string& validator) {
  // An open-ended Range from the given offset, with If-Range set to the validator exactly as
  // passed, quotes included.
  return "GET /cat/item.dat HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) +
         "\r\nRange: bytes=" + std::to_string(from) + "-\r\nIf-Range: " + validator +
         "\r\n\r\n";
}

TEST(ResumeWithinARun, AResetBodyIsContinuedWhereItStopped) {
  // 6 << 20 is 6291456 bytes and the cut comes after 3145728 of them, so the second request asks
  // for bytes=3145728- and the 206 carries the other half.
  const std::string body = Body(6 << 20);
  const std::size_t cut = 3 << 20;
  LoopbackServer server({CutAfter(body, cut, kTag), Reply(Rest(body, cut, kTag))});
  Item item(static_cast<std::uint32_t>(body.size()));
  ProgressRecorder feedback;
  ASSERT_EQ(item.Download(server, feedback, Retries(3)), 1);
  EXPECT_TRUE(feedback.Messages.empty());
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0], PlainRequest(server));  // the first request is the plain one
  EXPECT_EQ(requests[1], RangedRequest(server, cut, "\"v1\""));
  // Received beside its target, whole, with no record left.
  EXPECT_EQ(item.entry.LocalFile, item.partial);
  EXPECT_EQ(*platform::ReadFileBytes(item.partial), body);
  // A finished body leaves no resume record beside the partial file.
  EXPECT_FALSE(platform::PathExists(ResumeRecordPathFor(item.partial)));
  EXPECT_TRUE(NeverBackwards(feedback.Done));
  EXPECT_TRUE(NeverBackwards(feedback.Progress));
}

TEST(ResumeWithinARun, WithoutAValidatorTheBodyStartsOverAndProgressHolds) {
  const std::string body = Body(2 << 20);
  // With no ETag or Last-Modified there is nothing for If-Range, so the second connection sends a
  // whole answer.
  LoopbackServer server({CutAfter(body, 1 << 20, ""), Reply(Whole(body, ""))});
  Item item(static_cast<std::uint32_t>(body.size()));
  ProgressRecorder feedback;
  ASSERT_EQ(item.Download(server, feedback, Retries(3)), 1);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1], PlainRequest(server));  // nothing to resume with
  EXPECT_EQ(*platform::ReadFileBytes(item.partial), body);
  // The second body starts from zero, the bar does not.
  EXPECT_TRUE(NeverBackwards(feedback.Done));
  EXPECT_TRUE(NeverBackwards(feedback.Progress));
}

TEST(RetryWithinARun, FailuresThatMayPassAreTriedAgainOthersAreNot) {
  const std::string body = Body(100000);
  // For each case: the scripted connections in order, Download's result, how many requests the
  // server saw and the message ids. With Retries(3), a failure that keeps coming makes 1 + 3 = 4
  // requests and still only one message.
  struct Case {
    const char* name;
    std::vector<ConnectionScript> scripts;
    int result;
    std::size_t requests;
    std::vector<int> messages;
  } cases[] = {
      {"503 then 200", {Reply(Head("503 Busy", 0, "")), Reply(Whole(body, kTag))}, 1, 2, {}},
      {"429 then 200", {Reply(Head("429 Too Many", 0, "")), Reply(Whole(body, kTag))}, 1, 2, {}},
      {"a reset before the head, then 200",
       {ConnectionScript().ThenReset(), Reply(Whole(body, kTag))}, 1, 2, {}},
      {"a close before the head, then 200",
       {ConnectionScript().ThenClose(), Reply(Whole(body, kTag))}, 1, 2, {}},
      {"404: one request", {Reply(Head("404 Not Found", 0, "")), Reply(Whole(body, kTag))}, 0, 1,
       {30177}},
      {"403: one request", {Reply(Head("403 Forbidden", 0, "")), Reply(Whole(body, kTag))}, 0, 1,
       {30177}},
      {"410: one request", {Reply(Head("410 Gone", 0, "")), Reply(Whole(body, kTag))}, 0, 1,
       {30177}},
      {"500 every time: three retries, one message", {Reply(Head("500 Broken", 0, ""))}, 0, 4,
       {30177}},
      {"a body past its bound: refused at once",
       {ConnectionScript().Send("HTTP/1.0 200 OK\r\n\r\n").SendEndlessly(Body(65536))}, 0, 1,
       {30135}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(c.scripts);
    Item item(static_cast<std::uint32_t>(body.size()));
    test::RecordingFeedback feedback;
    EXPECT_EQ(item.Download(server, feedback, Retries(3)), c.result);
    EXPECT_EQ(server.Requests().size(), c.requests);
    EXPECT_EQ(feedback.MessageIds(), c.messages);
    // A successful case must leave the whole body in the partial file.
    if (c.result == 1) {
      EXPECT_EQ(*platform::ReadFileBytes(item.partial), body);
    } else {
      EXPECT_FALSE(platform::PathExists(item.partial));  // nothing to continue
    }
  }
}

TEST(RetryWithinARun, RetryAfterIsHonouredAndToldWithItsCause) {
  const std::string body = Body(1000);
  LoopbackServer server(
      {Reply(Head("503 Service Unavailable", 0, "Retry-After: 1\r\n")), Reply(Whole(body, kTag))});
  Item item(static_cast<std::uint32_t>(body.size()));
  test::RecordingFeedback feedback;
  std::vector<std::string> told;
  // Diagnostic lines are captured for this download only. The sink is reset before the test ends
  // so that no later line goes to the local vector after it is gone.
  platform::SetDiagnosticSink([&](const std::string& line) { told.push_back(line); });
  const auto started = Clock::now();
  EXPECT_EQ(item.Download(server, feedback, Retries(3)), 1);
  const auto waited = Clock::now() - started;
  platform::SetDiagnosticSink(nullptr);
  // The policy's own first wait is 10 ms: the second of the answer ruled.
  EXPECT_GE(waited, 950ms);
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_TRUE(feedback.Messages.empty());
  bool toldRetry = false;
  for (const std::string& line : told)
    toldRetry |= line.starts_with("retry 1 of 3 ") && line.ends_with(": status 503");
  EXPECT_TRUE(toldRetry);
}

TEST(ResumeAcrossRuns, ACutRunLeavesAPartialFileTheNextContinues) {
  const std::string body = Body(4 << 20);
  const std::size_t cut = 3 << 20;
  Item item(static_cast<std::uint32_t>(body.size()));
  // With the expected digest set, the second run's result depends on the hash over the kept and
  // the new bytes matching it.
  item.entry.Sha256 = DigestOf(body);
  // One server for both runs: the URL, port and all, is part of what a
  // partial file is of.
  LoopbackServer server({CutAfter(body, cut, "Last-Modified: Tue, 01 Dec 2026 00:00:00 GMT\r\n"),
                         Reply(Rest(body, cut, ""))});
  {
    test::RecordingFeedback feedback;
    // Retries(0) leaves one try, so the cut ends the first run with a failure and the kept bytes.
    EXPECT_EQ(item.Download(server, feedback, Retries(0)), 0);
    EXPECT_EQ(feedback.MessageIds(), std::vector<int>{30135});
    // What arrived stays, with what a later run needs to go on.
    EXPECT_EQ(*platform::ReadFileBytes(item.partial), body.substr(0, cut));
    const auto record = ReadResumeRecord(item.partial);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Validator, "Tue, 01 Dec 2026 00:00:00 GMT");
    EXPECT_EQ(record->Length, body.size());
    EXPECT_TRUE(platform::PartialDownloadsKept());
  }
  ProgressRecorder feedback;
  ASSERT_EQ(item.Download(server, feedback, Retries(0)), 1);
  // The first run made one request, so the second request is the second run's. Its If-Range is the
  // Last-Modified date from the record, since the first answer had no ETag.
  EXPECT_EQ(server.Requests().at(1),
            RangedRequest(server, cut, "Tue, 01 Dec 2026 00:00:00 GMT"));
  EXPECT_EQ(*platform::ReadFileBytes(item.partial), body);
  // The digest covers the bytes of both runs.
  EXPECT_EQ(item.entry.LocalSha256, DigestOf(body));
  // The kept bytes count as done from the start.
  ASSERT_FALSE(feedback.Done.empty());
  EXPECT_EQ(feedback.Done.front(), 0u);
  EXPECT_GE(feedback.Done.at(1), cut);
  ASSERT_GE(feedback.Progress.size(), 2u);
  EXPECT_EQ(feedback.Progress[1], 75);  // the batch starts at 0, the body at 75
}

TEST(ResumeAcrossRuns, WhatTheNextRunMakesOfAKeptPartialFile) {
  const std::string body = Body(2 << 20);
  // Same size as body but another seed, so a body that was started over differs at every offset
  // check.
  const std::string changed = Body(2 << 20, 'z');
  const std::size_t cut = 1 << 20;
  struct Case {
    const char* name;
    std::string date;  // the entry's DATE in the second run
    ConnectionScript answer;
    int result;
    bool ranged;  // the second run asks for the rest
    std::string installed;
  } cases[] = {
      {"the validator changed: 200, started over", "2026/12/01", Reply(Whole(changed, "ETag: \"v2\"\r\n")),
       1, true, changed},
      {"the DATE changed: plain request", "2026/12/02", Reply(Whole(changed, "ETag: \"v2\"\r\n")), 1,
       false, changed},
      {"a 206 of another range: failed, dropped", "2026/12/01", Reply(Rest(body, cut - 10, kTag)), 0,
       true, ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Item item(static_cast<std::uint32_t>(body.size()));
    LoopbackServer server({CutAfter(body, cut, kTag), c.answer});
    {
      test::RecordingFeedback feedback;
      ASSERT_EQ(item.Download(server, feedback, Retries(0)), 0);
      ASSERT_TRUE(ReadResumeRecord(item.partial));
    }
    // Only the entry's date changes between the two runs; the server and URL stay the same.
    item.entry.Date = c.date;
    test::RecordingFeedback feedback;
    EXPECT_EQ(item.Download(server, feedback, Retries(0)), c.result);
    EXPECT_EQ(server.Requests().at(1),
              c.ranged ? RangedRequest(server, cut, "\"v1\"") : PlainRequest(server));
    if (c.result == 1) {
      EXPECT_EQ(*platform::ReadFileBytes(item.partial), c.installed);
    } else {
      EXPECT_EQ(feedback.MessageIds(), std::vector<int>{30177});
      EXPECT_FALSE(platform::PathExists(item.partial));
      EXPECT_FALSE(platform::PathExists(ResumeRecordPathFor(item.partial)));
    }
  }
}

TEST(ResumeRules, ValidatorsRangesAndRetryAfter) {
  const struct {
    const char* etag;
    const char* lastModified;
    const char* chosen;
  } validators[] = {
      {"\"abc\"", "Tue, 01 Dec 2026 00:00:00 GMT", "\"abc\""},
      {"W/\"abc\"", "Tue, 01 Dec 2026 00:00:00 GMT", "Tue, 01 Dec 2026 00:00:00 GMT"},
      {"W/\"abc\"", "", ""},
      {"", "", ""},
      {"abc", "", ""},  // not a quoted tag
  };
  for (const auto& v : validators) {
    SCOPED_TRACE(std::string(v.etag) + " | " + v.lastModified);
    EXPECT_EQ(ChooseValidator(v.etag, v.lastModified), v.chosen);
  }

  const struct {
    const char* value;
    std::uint64_t offset, length;
    bool continues;
  } ranges[] = {
      {"bytes 100-999/1000", 100, 1000, true},
      {"bytes 100-999/*", 100, 1000, false},
      {"bytes 99-999/1000", 100, 1000, false},
      {"bytes 100-998/1000", 100, 1000, false},
      {"bytes 100-999/1001", 100, 1000, false},
      {"items 100-999/1000", 100, 1000, false},
      {"bytes -999/1000", 100, 1000, false},
      {"", 100, 1000, false},
  };
  for (const auto& r : ranges) {
    SCOPED_TRACE(r.value);
    EXPECT_EQ(ContentRangeContinues(r.value, r.offset, r.length), r.continues);
  }

  const auto now = std::chrono::system_clock::from_time_t(1796083200);  // 2026-12-01 00:00:00 UTC
  const struct {
    const char* value;
    std::optional<std::chrono::seconds> wait;
  } waits[] = {
      {"1", 1s},
      {" 120 ", 120s},
      {"Tue, 01 Dec 2026 00:00:30 GMT", 30s},
      {"Mon, 30 Nov 2026 23:00:00 GMT", 0s},
      {"soon", std::nullopt},
      {"-5", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& w : waits) {
    SCOPED_TRACE(w.value);
    EXPECT_EQ(ParseRetryAfter(w.value, now), w.wait);
  }
}

}  // namespace
}  // namespace devidu::net
