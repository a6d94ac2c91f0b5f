// devidu catalogue PATH: walks a catalogue with the settings in force and
// prints one tab-separated line per entry:
//   Section  Name  File  target-path-or-"-"  date-number  installed-number  newer(1/0)
// devidu catalogue seal PATH: rewrites SIZE and SHA256 of every entry from
// its data file beside the catalogue and prints one line per entry:
//   Section  size  sha256
#include <filesystem>

#include "app/Commands.h"
#include "app/Console.h"
#include "app/ExitCode.h"
#include "devidu/apply/UpdateRun.h"
#include "devidu/catalogue/Catalogue.h"
#include "devidu/catalogue/CatalogueSeal.h"
#include "devidu/catalogue/Freshness.h"
#include "devidu/catalogue/TargetFileName.h"
#include "devidu/net/NetworkSettings.h"
#include "devidu/platform/Diagnostics.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/IniFile.h"
#include "devidu/platform/Sha256.h"
#include "devidu/platform/Text.h"
#include "devidu/res/StringIds.h"
#include "devidu/ui/Resources.h"

namespace devidu::app {

int RunCatalogue(const CatalogueOptions& options) {
  net::ApplyCodePageSetting();
  // A file that is not there is told as the scan tells it (30165), not as
  // a file that is no catalogue; the system's reason is the cause.
  if (!platform::FileExists(options.Path)) {
    platform::DiagnosePath("open", options.Path);
    PrintError(FormatMessageLine(res::kMsgUpdateFileMissing,
                                 ui::LoadString(res::kMsgUpdateFileMissing)));
    return kExitFailed;
  }
  auto ini = platform::IniFile::Load(options.Path);
  if (!ini) platform::DiagnosePath("read", options.Path);
  if (!ini || !IsCatalogue(*ini)) {
    PrintError(FormatMessageLine(res::kMsgNotACatalogue, ui::LoadString(res::kMsgNotACatalogue)));
    return kExitFailed;
  }
  std::vector<CUpdateObject> entries;
  WalkCatalogue(*ini, ReadUseLastUpdate(), entries, [&](std::size_t i) {
    const CUpdateObject& e = entries[i];
    const std::string target = MakeTargetFileName(e.File);
    const int installed = platform::Wtoi(ReadInstalledDate(e.Section, e.File));
    PrintResult(platform::Format("%s\t%s\t%s\t%s\t%d\t%d\t%d", e.Section.c_str(), e.Name.c_str(),
                                 e.File.c_str(), target.empty() ? "-" : target.c_str(),
                                 DateNumber(e.Date), installed, IsThisLatestFile(e)));
  });
  return kExitDone;
}

int RunCatalogueSeal(const CatalogueOptions& options) {
  // Section names are matched in the code page the module reads in.
  net::ApplyCodePageSetting();
  const std::optional<std::string> bytes = platform::ReadFileBytes(options.Path);
  if (!bytes) {
    platform::DiagnosePath("read", options.Path);
    PrintError(FormatErrorLine("cannot read " + options.Path));
    return kExitFailed;
  }
  const SealResult sealed =
      SealCatalogue(*bytes, [&](const CUpdateObject& entry, std::string& error)
                                -> std::optional<SealFacts> {
        if (entry.Data.empty()) {
          error = entry.Section + ": no DATA";
          return std::nullopt;
        }
        const std::string data = UpdateRun::LocalFileBeside(options.Path, entry.Data);
        const std::string digest = platform::FileExists(data) ? platform::Sha256OfFile(data) : "";
        std::error_code failed;
        const std::uintmax_t size = digest.empty() ? 0 : std::filesystem::file_size(data, failed);
        if (digest.empty() || failed) {
          error = entry.Section + ": cannot read its data file " + data;
          return std::nullopt;
        }
        return SealFacts{size, digest};
      });
  if (!sealed.Error.empty()) {
    PrintError(FormatErrorLine(options.Path + ": " + sealed.Error));
    return kExitFailed;
  }
  if (sealed.Bytes != *bytes && !platform::WriteFileAtomic(options.Path, sealed.Bytes)) {
    platform::DiagnosePath("write", options.Path);
    PrintError(FormatErrorLine("cannot write " + options.Path));
    return kExitFailed;
  }
  for (const SealedEntry& e : sealed.Entries)
    PrintResult(platform::Format("%s\t%llu\t%s", e.Entry.Section.c_str(),
                                 static_cast<unsigned long long>(e.Facts.Size),
                                 e.Facts.Sha256.c_str()));
  return kExitDone;
}

}  // namespace devidu::app
