#include "devidu/net/FileDownload.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>

#include "devidu/net/CHttpSocket.h"
#include "devidu/net/HttpExchange.h"
#include "devidu/net/HttpTunables.h"
#include "devidu/net/UrlAnalysis.h"
#include "devidu/platform/Diagnostics.h"
#include "devidu/platform/FileTunables.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Interruption.h"
#include "devidu/platform/Sha256.h"
#include "devidu/platform/UserFolders.h"
#include "devidu/res/StringIds.h"

namespace devidu::net {
namespace {

using res::kMsgNoTempFolder;
using res::kMsgBadUrl;
using res::kMsgWriteFailed;
constexpr int kMsgBadBody = res::kMsgBadElementData;
using platform::kTempPrefix;
constexpr int kProgressMax = 100;

using Clock = std::chrono::steady_clock;

// The batch percent, rounded to the nearest whole percent as MulDiv(done,
// 100, total) does, but in 64 bits: the running count of a batch past 2 GiB
// would not fit MulDiv's int arguments.
int Percent(std::uint64_t done, std::uint32_t total) {
  if (total == 0) return 0;
  return static_cast<int>((done * kProgressMax + total / 2) / total);
}

}  // namespace

int DownloadOneFile(const ConnectionSettings& settings, const std::string& url,
                    const std::string& localPath, std::uint32_t doneBefore, std::uint32_t totalSize,
                    ui::UserFeedback& feedback, const ItemBodyRules& rules) {
  if (rules.Sha256 != nullptr) rules.Sha256->clear();
  std::string currentUrl = url;
  CHttpSocket socket;
  if (OpenHttpAnswer(socket, settings, currentUrl, feedback,
                     {kMsgBadUrl, ConnectFailure::Report}) != 1) {
    return 0;
  }

  int shown = Percent(doneBefore, totalSize);
  feedback.SetProgress(shown);

  // The file was made empty by the caller: open it without creating it.
  int fd = ::open(localPath.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    platform::DiagnoseSystemError("open " + localPath, errno);
    socket.Close();
    feedback.ShowMessage(kMsgWriteFailed, ui::Icon::Exclamation, ui::Buttons::Ok);
    return 0;
  }
  // A half-written item must never be installed: every failure after the
  // first byte deletes the file. An interrupted run says nothing here; its
  // caller tells the user once.
  const auto fail = [&](int message) {
    if (fd >= 0) ::close(fd);
    platform::RemoveFile(localPath);
    socket.Close();
    if (!platform::InterruptionRequested()) {
      feedback.ShowMessage(message, ui::Icon::Exclamation, ui::Buttons::Ok);
    }
    return 0;
  };

  // Whatever the head announces, the catalogue's size bounds the body: a
  // body that keeps coming is cut off before it can fill the disk.
  socket.LimitBody(rules.MaxBody);
  std::optional<platform::Sha256> hash;
  if (rules.Sha256 != nullptr) hash.emplace();

  // One block for the whole body: memory stays flat whatever the item's
  // size. Bytes arrive straight into it, and leave it in one write.
  const auto block = std::make_unique<char[]>(kDataBlockSize);
  std::uint64_t received = doneBefore;
  auto lastPump = Clock::now();
  for (bool ended = false; !ended;) {
    std::size_t filled = 0;
    while (filled < kDataBlockSize) {
      const int count = socket.ReceiveBody(block.get() + filled, kDataBlockSize - filled);
      if (count < 0) return fail(kMsgBadBody);
      if (count == 0) {
        ended = true;
        break;
      }
      filled += static_cast<std::size_t>(count);
      // A slow link ends the block early: the window keeps moving.
      if (Clock::now() - lastPump >= kPumpInterval) break;
    }
    if (platform::InterruptionRequested()) return fail(kMsgBadBody);
    if (filled == 0) break;
    // Straight to the file, no second buffer besides the block; in slices
    // (see kFileWriteSlice).
    for (std::size_t at = 0; at < filled; at += kFileWriteSlice) {
      const std::size_t slice = std::min(kFileWriteSlice, filled - at);
      if (!platform::WriteAll(fd, block.get() + at, slice)) {
        platform::DiagnoseSystemError("write " + localPath, errno);
        return fail(kMsgWriteFailed);
      }
    }
    if (hash) hash->Update(block.get(), filled);
    // The percent of what had arrived before this block: the bar trails by
    // one block, which nobody can see, and moves only on a whole percent.
    const int percent = Percent(received, totalSize);
    if (percent != shown) {
      feedback.SetProgress(percent);
      shown = percent;
    }
    received += filled;
    feedback.ShowRunProgress({ui::RunStep::Download, std::nullopt, received, totalSize});
    feedback.Pump();
    lastPump = Clock::now();
  }
  socket.Close();
  // Some file systems report a failed write only when the file is closed.
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail(kMsgWriteFailed);
  if (hash) *rules.Sha256 = hash->HexDigest();
  return 1;
}

int DownloadAllFiles(std::vector<CUpdateObject>& entries,
                     const std::function<bool(std::size_t)>& isChecked,
                     const ConnectionSettings& settings, std::uint32_t totalSize,
                     ui::UserFeedback& feedback, std::string& tempFolder) {
  const std::string folder = platform::MakeUniqueTempFolder(platform::TempFolder(), kTempPrefix);
  if (folder.empty()) {
    feedback.ShowMessage(kMsgNoTempFolder, ui::Icon::Exclamation, ui::Buttons::Ok);
    return 0;
  }
  tempFolder = folder;

  feedback.EnableProgress(true);
  feedback.SetProgressRange(0, kProgressMax);
  feedback.SetProgress(0);

  // Only the files this batch made are removed on failure: a checked
  // entry's older LocalFile may name the user's own data (file mode).
  std::vector<std::string> made;
  bool failed = false;
  std::uint32_t done = 0;
  for (std::size_t i = 0; i < entries.size() && !failed; ++i) {
    if (!isChecked(i)) continue;
    CUpdateObject& entry = entries[i];
    entry.LocalFile = platform::MakeUniqueTempFile(folder, kTempPrefix);
    if (!entry.LocalFile.empty()) made.push_back(entry.LocalFile);
    // A file that could not be made fails to open in DownloadOneFile, which
    // reports it (30176).
    const std::string url = MakeUrl(settings.Url, entry.Data);
    entry.LocalSha256.clear();
    ItemBodyRules rules;
    rules.MaxBody =
        std::max(kMinDataBodyLimit, kDataBodySizeFactor * std::uint64_t{entry.Size});
    if (!entry.Sha256.empty()) rules.Sha256 = &entry.LocalSha256;
    feedback.ShowRunProgress({ui::RunStep::Download, i, done, totalSize});
    if (DownloadOneFile(settings, url, entry.LocalFile, done, totalSize, feedback, rules) == 0) {
      failed = true;
    } else {
      done += entry.Size;
    }
  }

  feedback.EnableProgress(false);
  if (!failed) return 1;
  for (const std::string& file : made) platform::RemoveFile(file);
  platform::RemoveEmptyFolder(folder);
  return 0;
}

}  // namespace devidu::net
