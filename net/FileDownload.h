// Download of the checked data items of an update run, each beside the
// file it replaces (PartialDownload.h) or else into a temporary folder,
// with the batch's progress bar, retries and resumption.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devidu/catalogue/UpdateObject.h"
#include "devidu/net/ConnectionSettings.h"
#include "devidu/net/HttpTunables.h"
#include "devidu/net/PartialDownload.h"
#include "devidu/ui/UserFeedback.h"

namespace devidu::net {

// What a data file's body must keep to, and what is learnt from it.
struct ItemBodyRules {
  // Longest body, with or without Content-Length: an answer announcing more
  // fails before a byte is written, one that grows past it at the limit.
  // Refused bodies are never kept for a later request.
  std::uint64_t MaxBody = kMinDataBodyLimit;
  // When set, receives the SHA-256 digest (lower-case hex) of the whole
  // file as written, bytes kept from an earlier transfer included; cleared
  // on failure.
  std::string* Sha256 = nullptr;
  // When set, the file is a partial file of this entry (Url, Date, Size and
  // File are read; the rest is ignored): bytes it holds are continued when
  // its resume record matches, and a record is kept while the body arrives
  // (PartialDownload.h).
  const ResumeRecord* Resume = nullptr;
};

// Why a transfer failed, for the decision to try it again.
enum class TransferCause {
  None,
  Connect,      // refused or timed out: may pass
  Cut,          // the body ended early or the connection failed in it: may pass
  ServerBusy,   // 5xx or 429: may pass
  NotFound,     // any other status (404, 403, 410, ...)
  Refused,      // a certificate, name, URL, head or body not accepted: will not pass
  Write,        // the local file cannot be written
  Interrupted,  // the run is being interrupted
};

struct TransferOutcome {
  TransferCause Cause = TransferCause::None;
  // What the server asked to wait before the next request (Retry-After).
  std::optional<std::chrono::seconds> RetryAfter;
  // Bytes of the body that were kept from an earlier transfer (a resume).
  std::uint64_t Resumed = 0;
  // Words for -v: "connection refused", "status 503", ...
  std::string Detail;
};

bool MayPass(TransferCause cause);

// How a batch tries a failed item again (the defaults are the tunables).
struct RetryPolicy {
  int Retries = kDownloadRetries;
  std::chrono::milliseconds FirstWait = kFirstRetryWait;  // then doubled each time
  std::chrono::seconds MaxRetryAfter = kMaxRetryAfter;
};

// A Retry-After value: delay seconds or an HTTP date (from `now`); nothing
// when it is neither. A date in the past gives 0.
std::optional<std::chrono::seconds> ParseRetryAfter(const std::string& value,
                                                   std::chrono::system_clock::time_point now);

// Downloads every checked entry (isChecked(i)) and sets its LocalFile
// (unchecked entries keep theirs):
//  - an entry with a CopiedTargetOf goes into the partial file beside its
//    target (its folder made when missing), continuing what an earlier run
//    left there when the resume record matches;
//  - any other entry, and one whose target folder cannot take the partial
//    file, goes into its own "ELU<hex>.tmp" file inside a temporary folder
//    "ELU<hex>.tmp" in platform::TempFolder(), made at the first need and
//    named in `tempFolder`.
// An entry with a Sha256 gets the digest of the whole file in LocalSha256.
// A body may reach max(kMinDataBodyLimit, kDataBodySizeFactor x Size),
// whatever its Content-Length says. Entry URLs are MakeUrl(settings.Url,
// entry.Data). `totalSize` is the sum of Size over the checked entries
// (not 0). Enables the progress bar, range 0..100, and moves it over the
// whole batch, never backwards (bytes kept from an earlier transfer count
// as done); disables it at the end.
// A failure that may pass (MayPass) is tried again as `policy` says,
// continuing the partial file where the server allows; each retry and its
// cause is told to the diagnostics (-v).
// Result 1 when every checked item arrived. Result 0 after a reported
// failure (30172 the folder cannot be made, or the last message of
// DownloadOneFile): the first failing item ends the batch, later items are
// never requested, the folder and every file of the batch are removed but
// a partial file that a later run can continue (one with a resume record).
int DownloadAllFiles(std::vector<CUpdateObject>& entries,
                     const std::function<bool(std::size_t)>& isChecked,
                     const ConnectionSettings& settings, std::uint64_t totalSize,
                     ui::UserFeedback& feedback, std::string& tempFolder,
                     const RetryPolicy& policy = {});

// Downloads `url` into the existing file `localPath`: the body as sent, up
// to its Content-Length, or without one up to the end of the connection.
// Without rules.Resume the file is started from its first byte. With it,
// a file whose resume record matches rules.Resume and holds fewer bytes
// than the whole body is asked to go on ("Range: bytes=N-" and "If-Range:"
// with the record's validator): a 206 whose Content-Range starts at N and
// runs to the recorded length continues it, a 200 starts it over, a 206
// that does not fit fails as a status other than 200 does. The first
// request of a file without a matching record is the plain request.
// Redirects replace a local copy of `url` (at most kMaxRedirects);
// settings.Url is not touched. The body arrives in blocks of up to
// kDataBlockSize bytes; a block also ends when kPumpInterval has passed
// since the last one, so on a slow link the window still moves. The
// progress bar is set to the percent of doneBefore in totalSize once the
// head has arrived, then after each block to the percent of what had
// arrived before it, moved only when the whole percent changes;
// feedback.Pump() runs after each block.
// Result 1 when the body was written whole (its resume record is then
// removed). Result 0 after the failure was reported, with `localPath`
// deleted once writing had begun, except where a transfer was cut (a
// receive error, an interruption) while the file has a resume record: it
// is then kept for the next request. `rules.Outcome` (when set) says why:
//   30174 `url` or a redirect target is not an accepted URL;
//   30129 request not sent whole, head unreadable, too many redirects;
//   30177 status other than 200 without redirect;
//   30176 `localPath` cannot be opened or written;
//   30135 a receive error in the body: the connection failed or ended
//         before the announced Content-Length, the body announced more
//         than rules.MaxBody or grew past it, or it arrived too slowly;
//   30128/30149 from OpenHttpConnection.
// An interruption (platform::InterruptionRequested) ends the body at the
// next block as a failure, cleaned up the same way but reported by nobody.
int DownloadOneFile(const ConnectionSettings& settings, const std::string& url,
                    const std::string& localPath, std::uint64_t doneBefore, std::uint64_t totalSize,
                    ui::UserFeedback& feedback, const ItemBodyRules& rules = {},
                    TransferOutcome* outcome = nullptr);

}  // namespace devidu::net
