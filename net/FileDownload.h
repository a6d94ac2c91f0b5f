// Download of the checked data items of an update run into a temporary
// folder, with the batch's progress bar.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devidu/catalogue/UpdateObject.h"
#include "devidu/net/ConnectionSettings.h"
#include "devidu/net/HttpTunables.h"
#include "devidu/ui/UserFeedback.h"

namespace devidu::net {

// What a data file's body must keep to, and what is learnt from it.
struct ItemBodyRules {
  // Longest body, with or without Content-Length: an answer announcing more
  // fails before a byte is written, one that grows past it at the limit.
  std::uint64_t MaxBody = kMinDataBodyLimit;
  // When set, receives the SHA-256 digest (lower-case hex) of the body as
  // written; cleared on failure.
  std::string* Sha256 = nullptr;
};

// Downloads every checked entry (isChecked(i)) into its own "ELU<hex>.tmp"
// file inside a new temporary folder "ELU<hex>.tmp" in
// platform::TempFolder(); sets `tempFolder` and each checked entry's
// LocalFile (unchecked entries keep theirs). An entry with a Sha256 gets
// the digest of what arrived in LocalSha256. A body may reach
// max(kMinDataBodyLimit, kDataBodySizeFactor x Size), whatever its
// Content-Length says. Entry URLs are
// MakeUrl(settings.Url, entry.Data). `totalSize` is the sum of Size over the
// checked entries (not 0). Enables the progress bar, range 0..100, and
// moves it over the whole batch; disables it at the end.
// Result 1 when every checked item arrived. Result 0 after a reported
// failure (30172 the folder cannot be made, or any message of
// DownloadOneFile): the first failing item ends the batch, later items are
// never requested, and every file of the batch and the folder are removed.
int DownloadAllFiles(std::vector<CUpdateObject>& entries,
                     const std::function<bool(std::size_t)>& isChecked,
                     const ConnectionSettings& settings, std::uint32_t totalSize,
                     ui::UserFeedback& feedback, std::string& tempFolder);

// Downloads `url` into the existing file `localPath`: the body as sent, up
// to its Content-Length, or without one up to the end of the connection.
// Redirects replace a local copy of `url` (at most kMaxRedirects);
// settings.Url is not touched. The body arrives in blocks of up to
// kDataBlockSize bytes; a block also ends when kPumpInterval has passed
// since the last one, so on a slow link the window still moves. The
// progress bar is set to the percent of doneBefore in totalSize once the
// head has arrived, then after each block to the percent of what had
// arrived before it, moved only when the whole percent changes;
// feedback.Pump() runs after each block.
// Result 1 when the body was written whole. Result 0 after the failure was
// reported, with `localPath` deleted once writing had begun:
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
                    const std::string& localPath, std::uint32_t doneBefore, std::uint32_t totalSize,
                    ui::UserFeedback& feedback, const ItemBodyRules& rules = {});

}  // namespace devidu::net
