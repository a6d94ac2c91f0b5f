#include "devidu/net/FileDownload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include "devidu/net/CHttpSocket.h"
#include "devidu/net/HttpExchange.h"
#include "devidu/net/HttpTunables.h"
#include "devidu/net/UrlAnalysis.h"
#include "devidu/platform/Diagnostics.h"
#include "devidu/platform/FileTunables.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Interruption.h"
#include "devidu/platform/Sha256.h"
#include "devidu/platform/Text.h"
#include "devidu/platform/UserFolders.h"
#include "devidu/res/StringIds.h"

namespace devidu::net {
namespace {

using res::kMsgNoTempFolder;
using res::kMsgBadUrl;
using res::kMsgWriteFailed;
constexpr int kMsgBadBody = res::kMsgBadElementData;
using platform::kTempPrefix;
using res::kMsgDownloadFailed;
constexpr int kProgressMax = 100;

using Clock = std::chrono::steady_clock;

// The batch percent, rounded to the nearest whole percent as MulDiv(done,
// 100, total) does, but in 64 bits: the running count of a batch past 2 GiB
// would not fit MulDiv's int arguments.
int Percent(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return 0;
  return static_cast<int>((done * kProgressMax + total / 2) / total);
}

// The size of a regular file, 0 when there is none.
std::uint64_t FileSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)
             ? static_cast<std::uint64_t>(st.st_size)
             : 0;
}

// Feeds the first `count` bytes of the file to the hash: the digest covers
// the whole file, not only the bytes of this transfer.
bool HashPrefix(const std::string& path, std::uint64_t count, platform::Sha256& hash) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<char> buffer(kDataBlockSize);
  while (count > 0) {
    const ssize_t n = ::read(fd, buffer.data(), std::min<std::uint64_t>(buffer.size(), count));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    hash.Update(buffer.data(), static_cast<std::size_t>(n));
    count -= static_cast<std::uint64_t>(n);
  }
  ::close(fd);
  return count == 0;
}

// Why an answer's head was not taken.
void ClassifyOpenFailure(const CHttpSocket& socket, TransferOutcome& outcome) {
  using platform::ConnectError;
  if (platform::InterruptionRequested()) {
    outcome.Cause = TransferCause::Interrupted;
    outcome.Detail = "interrupted";
    return;
  }
  switch (socket.LastConnectError()) {
    case ConnectError::Refused:
      outcome.Cause = TransferCause::Connect;
      outcome.Detail = "connection refused";
      return;
    case ConnectError::TimedOut:
      outcome.Cause = TransferCause::Connect;
      outcome.Detail = "connection timed out";
      return;
    case ConnectError::None:
      break;
    default:  // no socket, a name not resolved, a certificate refused
      outcome.Cause = TransferCause::Refused;
      outcome.Detail = "connection not set up";
      return;
  }
  const std::string& status = socket.StatusCode();
  if (status.empty() || status == "200" || status == "206") {
    // A reset or close before the head was whole cut the transfer as one
    // in the body does; a URL or a head not accepted will not pass.
    if (socket.HeadCut()) {
      outcome.Cause = TransferCause::Cut;
      outcome.Detail = "the connection ended before the answer's head";
      return;
    }
    outcome.Cause = TransferCause::Refused;
    outcome.Detail = "answer not accepted";
    return;
  }
  outcome.Detail = "status " + status;
  outcome.Cause = (status[0] == '5' || status == "429") ? TransferCause::ServerBusy
                                                        : TransferCause::NotFound;
  if (outcome.Cause == TransferCause::ServerBusy)
    outcome.RetryAfter =
        ParseRetryAfter(socket.HeaderValue("Retry-After"), std::chrono::system_clock::now());
}

bool SameEntry(const ResumeRecord& a, const ResumeRecord& b) {
  return a.Url == b.Url && a.Date == b.Date && a.Size == b.Size && a.File == b.File;
}

}  // namespace

bool MayPass(TransferCause cause) {
  return cause == TransferCause::Connect || cause == TransferCause::Cut ||
         cause == TransferCause::ServerBusy;
}

std::optional<std::chrono::seconds> ParseRetryAfter(const std::string& value,
                                                   std::chrono::system_clock::time_point now) {
  const std::string_view text = platform::Trim(value);
  if (text.empty()) return std::nullopt;
  if (text.find_first_not_of("0123456789") == std::string_view::npos) {
    // Any number of digits: a huge delay is capped by the caller.
    if (text.size() > 9) return std::chrono::seconds(999999999);
    return std::chrono::seconds(std::stol(std::string(text)));
  }
  // The preferred HTTP date, "Sun, 06 Nov 1994 08:49:37 GMT".
  struct tm when = {};
  const char* end = ::strptime(std::string(text).c_str(), "%a, %d %b %Y %H:%M:%S GMT", &when);
  if (end == nullptr) return std::nullopt;
  const auto at = std::chrono::system_clock::from_time_t(::timegm(&when));
  if (at <= now) return std::chrono::seconds(0);
  return std::chrono::ceil<std::chrono::seconds>(at - now);
}

int DownloadOneFile(const ConnectionSettings& settings, const std::string& url,
                    const std::string& localPath, std::uint64_t doneBefore, std::uint64_t totalSize,
                    ui::UserFeedback& feedback, const ItemBodyRules& rules,
                    TransferOutcome* outcomeOut) {
  if (rules.Sha256 != nullptr) rules.Sha256->clear();
  TransferOutcome unused;
  TransferOutcome& outcome = outcomeOut != nullptr ? *outcomeOut : unused;
  outcome = {};

  // What the file holds already, when it can be continued.
  std::uint64_t offset = 0;
  std::optional<ResumeRecord> record;
  if (rules.Resume != nullptr) {
    record = ReadResumeRecord(localPath);
    const std::uint64_t have = FileSize(localPath);
    if (record && SameEntry(*record, *rules.Resume) && have > 0 && have < record->Length) {
      offset = have;
    } else {
      record.reset();
    }
  }
  ExchangeRules exchange{kMsgBadUrl, ConnectFailure::Report, {}, false};
  if (offset > 0) {
    exchange.ExtraHeaders = "Range: bytes=" + std::to_string(offset) + "-\r\nIf-Range: " +
                            record->Validator + "\r\n";
    exchange.AcceptPartialContent = true;
    platform::Diagnose("resume " + platform::FileName(localPath) + " from byte " +
                       std::to_string(offset) + " of " + std::to_string(record->Length));
  }

  std::string currentUrl = url;
  CHttpSocket socket;
  if (OpenHttpAnswer(socket, settings, currentUrl, feedback, exchange) != 1) {
    ClassifyOpenFailure(socket, outcome);
    return 0;
  }

  // A 206 continues the file only where it stopped, up to the length the
  // record knows; a 200 (the validator changed, or the server ignores
  // ranges) starts it over.
  const bool continued = socket.StatusCode() == "206";
  if (continued &&
      !(socket.HasContentLength() && socket.ContentLength() == record->Length - offset &&
        ContentRangeContinues(socket.HeaderValue("Content-Range"), offset, record->Length))) {
    platform::Diagnose("answer: Content-Range " + socket.HeaderValue("Content-Range") +
                       " does not continue byte " + std::to_string(offset));
    socket.Close();
    ForgetResumeRecord(localPath);
    platform::RemoveFile(localPath);
    outcome.Cause = TransferCause::Refused;
    outcome.Detail = "partial answer does not fit";
    if (!platform::InterruptionRequested())
      feedback.ShowMessage(kMsgDownloadFailed, ui::Icon::Exclamation, ui::Buttons::Ok);
    return 0;
  }
  if (!continued) {
    if (offset > 0) platform::Diagnose("the server sent the whole body: starting over");
    offset = 0;
  }
  outcome.Resumed = offset;

  int shown = Percent(doneBefore + offset, totalSize);
  feedback.SetProgress(shown);

  // The file was made by the caller: open it without creating it.
  int fd = ::open(localPath.c_str(), O_WRONLY | O_CLOEXEC);
  // Only a transfer that was cut keeps its bytes, and only when a later
  // request can continue them; a body refused for what it is, or a file
  // that cannot be written, goes at once. An interrupted run says nothing
  // here; its caller tells the user once.
  bool resumable = record.has_value();
  const auto fail = [&](int message, TransferCause cause, const std::string& detail) {
    if (fd >= 0) ::close(fd);
    fd = -1;
    socket.Close();
    if (platform::InterruptionRequested()) cause = TransferCause::Interrupted;
    const bool keep =
        resumable && (cause == TransferCause::Cut || cause == TransferCause::Interrupted);
    if (!keep) {
      if (rules.Resume != nullptr) ForgetResumeRecord(localPath);
      platform::RemoveFile(localPath);
    }
    outcome.Cause = cause;
    outcome.Detail = detail;
    if (cause != TransferCause::Interrupted)
      feedback.ShowMessage(message, ui::Icon::Exclamation, ui::Buttons::Ok);
    return 0;
  };
  if (fd < 0) {
    platform::DiagnoseSystemError("open " + localPath, errno);
    return fail(kMsgWriteFailed, TransferCause::Write, "cannot open the file");
  }
  // The bytes kept are exactly the continued ones; a body started over
  // drops what was there.
  if (::ftruncate(fd, static_cast<off_t>(offset)) != 0 ||
      ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
    platform::DiagnoseSystemError("truncate " + localPath, errno);
    return fail(kMsgWriteFailed, TransferCause::Write, "cannot write the file");
  }
  if (rules.Resume != nullptr && !continued) {
    // The record of this body is in place before its first byte, so a
    // record never describes bytes of another body.
    ResumeRecord fresh = *rules.Resume;
    fresh.Validator = ChooseValidator(socket.HeaderValue("ETag"), socket.HeaderValue("Last-Modified"));
    fresh.Length = socket.HasContentLength() ? socket.ContentLength() : 0;
    resumable = !fresh.Validator.empty() && fresh.Length > 0 && WriteResumeRecord(localPath, fresh);
    if (!resumable) ForgetResumeRecord(localPath);
  }

  // Whatever the head announces, the catalogue's size bounds the body: a
  // body that keeps coming is cut off before it can fill the disk.
  // The cap holds for the whole file: a continued body may bring what the
  // kept bytes leave of it.
  socket.LimitBody(rules.MaxBody > offset ? rules.MaxBody - offset : 0);
  std::optional<platform::Sha256> hash;
  if (rules.Sha256 != nullptr) {
    hash.emplace();
    if (offset > 0 && !HashPrefix(localPath, offset, *hash)) {
      platform::DiagnoseSystemError("read " + localPath, errno);
      return fail(kMsgWriteFailed, TransferCause::Write, "cannot read the file");
    }
  }

  // One block for the whole body: memory stays flat whatever the item's
  // size. Bytes arrive straight into it, and leave it in one write.
  const auto block = std::make_unique<char[]>(kDataBlockSize);
  std::uint64_t received = doneBefore + offset;
  auto lastPump = Clock::now();
  for (bool ended = false; !ended;) {
    std::size_t filled = 0;
    bool cut = false;
    while (filled < kDataBlockSize) {
      const int count = socket.ReceiveBody(block.get() + filled, kDataBlockSize - filled);
      if (count < 0) {
        cut = true;
        break;
      }
      if (count == 0) {
        ended = true;
        break;
      }
      filled += static_cast<std::size_t>(count);
      // A slow link ends the block early: the window keeps moving.
      if (Clock::now() - lastPump >= kPumpInterval) break;
    }
    // Straight to the file, no second buffer besides the block; in slices
    // (see kFileWriteSlice).
    for (std::size_t at = 0; at < filled; at += kFileWriteSlice) {
      const std::size_t slice = std::min(kFileWriteSlice, filled - at);
      if (!platform::WriteAll(fd, block.get() + at, slice)) {
        platform::DiagnoseSystemError("write " + localPath, errno);
        return fail(kMsgWriteFailed, TransferCause::Write, "cannot write the file");
      }
    }
    if (cut && socket.BodyOverLimit())
      return fail(kMsgBadBody, TransferCause::Refused, "the body is longer than it may be");
    if (cut) return fail(kMsgBadBody, TransferCause::Cut, "the body was cut short");
    if (platform::InterruptionRequested())
      return fail(kMsgBadBody, TransferCause::Interrupted, "interrupted");
    if (filled == 0) break;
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
  if (closed != 0) return fail(kMsgWriteFailed, TransferCause::Write, "cannot write the file");
  // A whole body needs no record: were it left, a later run would ask for
  // bytes past the end.
  if (rules.Resume != nullptr) ForgetResumeRecord(localPath);
  if (hash) *rules.Sha256 = hash->HexDigest();
  return 1;
}

namespace {

// The feedback of one attempt at an item: its failure message is held
// until the batch knows whether the item is tried again, and the progress
// never moves back when a retry starts a body over.
class AttemptFeedback : public ui::UserFeedback {
 public:
  struct HighWater {
    int Percent = 0;
    std::uint64_t Done = 0;
  };
  AttemptFeedback(ui::UserFeedback& inner, HighWater& high) : inner_(inner), high_(high) {}

  ui::Answer ShowMessage(int stringId, ui::Icon icon, ui::Buttons buttons,
                         const std::vector<std::string>& args) override {
    if (!held_) held_ = Held{stringId, icon, buttons, args};
    return ui::Answer::Ok;
  }
  ui::Answer ShowText(const std::string& text, ui::Icon icon, ui::Buttons buttons) override {
    return inner_.ShowText(text, icon, buttons);
  }
  void SetStatus(int stringId) override { inner_.SetStatus(stringId); }
  void EnableProgress(bool enable) override { inner_.EnableProgress(enable); }
  void SetProgressRange(int low, int high) override { inner_.SetProgressRange(low, high); }
  void SetProgress(int position) override {
    if (position < high_.Percent) return;
    high_.Percent = position;
    inner_.SetProgress(position);
  }
  void Pump() override { inner_.Pump(); }
  void ShowRunProgress(const ui::RunProgress& progress) override {
    ui::RunProgress shown = progress;
    shown.Done = std::max(shown.Done, high_.Done);
    high_.Done = shown.Done;
    inner_.ShowRunProgress(shown);
  }

  // Shows the held message, if any.
  void Release() {
    if (held_) inner_.ShowMessage(held_->Id, held_->IconKind, held_->ButtonKind, held_->Args);
    held_.reset();
  }

 private:
  struct Held {
    int Id;
    ui::Icon IconKind;
    ui::Buttons ButtonKind;
    std::vector<std::string> Args;
  };
  ui::UserFeedback& inner_;
  HighWater& high_;
  std::optional<Held> held_;
};

// Waits `wait`, pumping the window, and gives up early at an interruption.
void WaitBeforeRetry(std::chrono::milliseconds wait, ui::UserFeedback& feedback) {
  const auto until = Clock::now() + wait;
  while (Clock::now() < until && !platform::InterruptionRequested()) {
    feedback.Pump();
    std::this_thread::sleep_for(std::min<Clock::duration>(kPumpInterval, until - Clock::now()));
  }
}

// Makes the file when it is missing (an earlier attempt may have removed
// it), keeping what it holds.
bool EnsureFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

int DownloadAllFiles(std::vector<CUpdateObject>& entries,
                     const std::function<bool(std::size_t)>& isChecked,
                     const ConnectionSettings& settings, std::uint64_t totalSize,
                     ui::UserFeedback& feedback, std::string& tempFolder,
                     const RetryPolicy& policy) {
  feedback.EnableProgress(true);
  feedback.SetProgressRange(0, kProgressMax);
  feedback.SetProgress(0);

  // Only the files this batch made are removed on failure: a checked
  // entry's older LocalFile may name the user's own data (file mode).
  std::vector<std::string> made;
  std::string folder;
  const auto temporaryFile = [&]() -> std::string {
    if (folder.empty()) {
      folder = platform::MakeUniqueTempFolder(platform::TempFolder(), kTempPrefix);
      if (folder.empty()) return {};
      tempFolder = folder;
    }
    // A file that could not be made fails to open in DownloadOneFile, which
    // reports it (30176).
    return platform::MakeUniqueTempFile(folder, kTempPrefix);
  };

  AttemptFeedback::HighWater high;
  bool failed = false;
  std::uint64_t done = 0;
  for (std::size_t i = 0; i < entries.size() && !failed; ++i) {
    if (!isChecked(i)) continue;
    CUpdateObject& entry = entries[i];
    const std::string url = MakeUrl(settings.Url, entry.Data);

    // Beside the target when its folder takes a file of ours: the install
    // is then a rename. Else in the temporary folder, copied at install.
    ResumeRecord expected{url, entry.Date, entry.Size, entry.File, {}, 0};
    bool beside = false;
    const std::string target = CopiedTargetOf(entry);
    if (!target.empty() && platform::EnsureFolder(platform::ParentFolder(target))) {
      const std::string partial = PartialPathFor(target);
      beside = EnsureFile(partial);
      if (beside) entry.LocalFile = partial;
    }
    if (!beside) {
      entry.LocalFile = temporaryFile();
      if (folder.empty()) {
        feedback.ShowMessage(kMsgNoTempFolder, ui::Icon::Exclamation, ui::Buttons::Ok);
        failed = true;
        break;
      }
    }
    if (!entry.LocalFile.empty()) made.push_back(entry.LocalFile);

    entry.LocalSha256.clear();
    ItemBodyRules rules;
    rules.MaxBody =
        std::max(kMinDataBodyLimit, kDataBodySizeFactor * std::uint64_t{entry.Size});
    if (!entry.Sha256.empty()) rules.Sha256 = &entry.LocalSha256;
    if (beside) rules.Resume = &expected;
    for (int attempt = 0;; ++attempt) {
      AttemptFeedback attemptFeedback(feedback, high);
      // The entry is named once: what is told about its retries stays with it.
      attemptFeedback.ShowRunProgress(
          {ui::RunStep::Download, attempt == 0 ? std::optional<std::size_t>(i) : std::nullopt,
           done, totalSize});
      if (attempt > 0 && !entry.LocalFile.empty()) EnsureFile(entry.LocalFile);
      TransferOutcome outcome;
      if (DownloadOneFile(settings, url, entry.LocalFile, done, totalSize, attemptFeedback, rules,
                          &outcome) == 1) {
        break;
      }
      if (!MayPass(outcome.Cause) || attempt >= policy.Retries ||
          platform::InterruptionRequested()) {
        attemptFeedback.Release();
        failed = true;
        break;
      }
      std::chrono::milliseconds wait = policy.FirstWait * (1 << attempt);
      if (outcome.RetryAfter) wait = std::min<std::chrono::milliseconds>(*outcome.RetryAfter, policy.MaxRetryAfter);
      platform::Diagnose(platform::Format("retry %d of %d of %s in %.1f s: %s", attempt + 1,
                                          policy.Retries, platform::RedactUrl(url).c_str(),
                                          static_cast<double>(wait.count()) / 1000.0,
                                          outcome.Detail.c_str()));
      WaitBeforeRetry(wait, feedback);
    }
    if (!failed) done += entry.Size;
  }

  feedback.EnableProgress(false);
  if (!failed) return 1;
  // A partial file that a later run can continue stays; nothing else does.
  for (const std::string& file : made) {
    if (ReadResumeRecord(file)) {
      platform::NotePartialDownloadsKept();
    } else {
      platform::RemoveFile(file);
    }
  }
  if (!folder.empty()) platform::RemoveEmptyFolder(folder);
  return 0;
}

}  // namespace devidu::net
