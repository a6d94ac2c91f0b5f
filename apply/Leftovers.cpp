#include "devidu/apply/Leftovers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>

#include "devidu/apply/SpacecraftList.h"
#include "devidu/host/CRegistry.h"
#include "devidu/host/DataFolders.h"
#include "devidu/net/PartialDownload.h"
#include "devidu/platform/Diagnostics.h"
#include "devidu/platform/FileTunables.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/StaleTemporaries.h"
#include "devidu/platform/UserFolders.h"

namespace devidu {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMarkerName = "UPDATE_DERAVE7DATA.unfinished";

void Remove(const std::string& path, const char* why) {
  if (platform::RemoveFile(path)) platform::Diagnose("removed " + path + ": " + why);
}

// Partial downloads and their records in one data folder tree (links are
// not followed).
void ClearPartials(const std::string& root) {
  std::error_code error;
  if (root.empty() || !fs::is_directory(root, error)) return;
  const auto oldest = fs::file_time_type::clock::now() - std::chrono::days(kPartialDownloadDays);
  std::vector<std::string> partials, records;
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
       it.increment(error)) {
    if (!it->is_regular_file(error) || it->is_symlink(error)) continue;
    const std::string name = it->path().filename().string();
    if (net::IsPartialName(name)) partials.push_back(it->path().string());
    if (net::IsResumeRecordName(name)) records.push_back(it->path().string());
  }
  for (const std::string& partial : partials) {
    const auto changed = fs::last_write_time(partial, error);
    if (!net::ReadResumeRecord(partial)) {
      // Finished but never installed, or cut without a validator: nothing
      // a later request could continue.
      Remove(partial, "a partial download that cannot be continued");
    } else if (!error && changed < oldest) {
      net::ForgetResumeRecord(partial);
      Remove(partial, "a partial download given up");
    }
  }
  for (const std::string& record : records) {
    const std::string partial = net::PartialPathOfRecord(record);
    if (!platform::FileExists(partial)) Remove(record, "a resume record without its download");
  }
}

// The settings store serialises its writers with a lock beside each file;
// while it is held here, no writer is between naming and renaming its
// copy.
void ClearSettingsCopies() {
  const std::string folder = platform::ParentFolder(CRegistry::RootFile(0));
  if (folder.empty()) return;
  std::vector<int> locks;
  for (int root : {0, 1}) {
    const std::string lockPath = CRegistry::RootLockFile(root);
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;  // never written: no copy either
    if (::flock(fd, LOCK_EX) != 0) {
      ::close(fd);
      continue;
    }
    locks.push_back(fd);
  }
  platform::RemoveHiddenCopies(folder, false);
  for (const int fd : locks) ::close(fd);
}

}  // namespace

std::string InstallUnfinishedMarker() {
  const std::string vendor = VendorDataFolder();
  return vendor.empty() ? std::string() : platform::JoinPath(vendor, kMarkerName);
}

void MarkInstallUnfinished() {
  const std::string marker = InstallUnfinishedMarker();
  if (marker.empty()) return;
  platform::EnsureFolder(platform::ParentFolder(marker));
  // Without it a kill after installing leaves the list to the next update
  // that installs something; the run itself goes on.
  if (!platform::WriteFileAtomic(marker, ""))
    platform::DiagnoseSystemError("write " + marker, errno);
}

void MarkInstallFinished() {
  const std::string marker = InstallUnfinishedMarker();
  if (!marker.empty()) platform::RemoveFile(marker);
}

void ClearLeftovers() {
  platform::RemoveStaleTemporaries(platform::TempFolder(), platform::kTempPrefix,
                                   std::chrono::seconds(0));
  for (const std::string& root : {EngineDataFolder(), AppDataFolder()}) {
    if (root.empty()) continue;
    platform::RemoveHiddenCopies(root, true);
    ClearPartials(root);
  }
  ClearSettingsCopies();
  const std::string marker = InstallUnfinishedMarker();
  if (!marker.empty() && platform::FileExists(marker)) {
    // A run installed files and stopped before its last steps: the list of
    // spacecraft may not match the trajectories on disk.
    platform::Diagnose("an earlier run did not finish: rebuilding the spacecraft list");
    UpdateSpacecraftList();
    MarkInstallFinished();
  }
}

void ForgetOutdatedPartials(const std::vector<CUpdateObject>& entries) {
  for (const CUpdateObject& entry : entries) {
    const std::string target = net::CopiedTargetOf(entry);
    if (target.empty()) continue;
    const std::string partial = net::PartialPathFor(target);
    const auto record = net::ReadResumeRecord(partial);
    if (!record || (record->Date == entry.Date && record->Size == entry.Size)) continue;
    net::ForgetResumeRecord(partial);
    Remove(partial, "a partial download of an earlier DATE or SIZE");
  }
}

}  // namespace devidu
