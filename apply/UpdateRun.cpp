#include "devidu/apply/UpdateRun.h"

#include <algorithm>
#include <cerrno>
#include <map>

#include "devidu/apply/ElementFileUpdate.h"
#include "devidu/apply/SpacecraftList.h"
#include "devidu/catalogue/Catalogue.h"
#include "devidu/catalogue/Freshness.h"
#include "devidu/catalogue/SettingNames.h"
#include "devidu/catalogue/TargetFileName.h"
#include "devidu/platform/Diagnostics.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Interruption.h"
#include "devidu/platform/Sha256.h"
#include "devidu/platform/Text.h"

namespace devidu {

using platform::EqualsNoCase;
using platform::Format;

namespace {
constexpr const char* kMinorPlanetData = "cvompl.eld";
const char* TrueFalse(bool on) { return on ? "TRUE" : "FALSE"; }
}  // namespace

UpdateRun::UpdateRun(UpdateRunHost& host, UpdateRunState state)
    : host_(host), state_(std::move(state)) {}

std::string UpdateRun::Ask(const std::string& command) {
  return state_.Engine != nullptr ? state_.Engine->Doit(command) : std::string();
}

void UpdateRun::Tell(const std::string& command) {
  if (state_.Engine != nullptr) state_.Engine->Doit(command);
}

std::string UpdateRun::LocalFileBeside(const std::string& catalogue, const std::string& data) {
  std::string relative = data;
  std::replace(relative.begin(), relative.end(), '\\', '/');
  return platform::JoinPath(platform::ParentFolder(catalogue), relative);
}

int UpdateRun::ConfirmFileOverwrite() {
  const auto& entries = *state_.UpdateObjects;
  int edited = 0;
  // Every checked minor-planet file replaces the flag: the last one decides.
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (Checked(i) && EqualsNoCase(entries[i].Data, kMinorPlanetData))
      edited = IsUpdatedByUser(entries[i].File);
  if (edited == 0) return 1;
  return host_.Feedback().ShowMessage(30188, ui::Icon::Information, ui::Buttons::OkCancel) ==
                 ui::Answer::Ok
             ? 1
             : 0;
}

int UpdateRun::DoUpdate() {
  auto& entries = *state_.UpdateObjects;
  ui::UserFeedback& feedback = host_.Feedback();

  std::uint32_t total = 0;
  std::size_t checked = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!Checked(i)) continue;
    ++checked;
    total += entries[i].Size;
  }
  if (checked == 0 || total == 0) {
    feedback.ShowMessage(30170, ui::Icon::Information, ui::Buttons::Ok);
    return 0;
  }

  host_.EnableRunCommands(false);
  host_.EnableAllListItems(0);

  if (state_.UpdateViaNet != 0) {
    feedback.SetStatus(30173);
    if (host_.DownloadAllFiles(total) == 0) {
      host_.EnableRunCommands(true);
      feedback.SetStatus(30169);
      return 0;
    }
  } else {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (!Checked(i)) continue;
      entries[i].LocalFile = LocalFileBeside(state_.UpdateFile, entries[i].Data);
      entries[i].LocalSha256.clear();  // the user's file is hashed when checked
    }
  }

  // An interrupted run stops at the next step: what is installed stays
  // installed with its date, nothing more is, and the engine is not
  // touched, since the program ends.
  const auto interrupted = [] { return platform::InterruptionRequested(); };
  if (interrupted()) return 0;
  feedback.SetProgress(100);
  feedback.SetStatus(30178);
  VerifyChecksums();
  InstallPass();
  if (interrupted()) return 0;
  ElementPass();
  if (interrupted()) return 0;
  ReloadSatellites();
  ReloadDataFiles();
  UpdateSpacecraftList();
  Tell("show sky");
  return 1;
}

void UpdateRun::VerifyChecksums() {
  const auto& entries = *state_.UpdateObjects;
  refused_.assign(entries.size(), false);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const CUpdateObject& e = entries[i];
    if (!Checked(i) || e.Sha256.empty()) continue;
    // A download hashed its bytes on the way in; a file named by the
    // catalogue is read once here.
    const std::string actual =
        e.LocalSha256.empty() ? platform::Sha256OfFile(e.LocalFile) : e.LocalSha256;
    if (platform::Sha256Matches(e.Sha256, actual)) continue;
    refused_[i] = true;
    host_.Feedback().ShowMessage(30176, ui::Icon::Exclamation, ui::Buttons::Ok);
  }
}

void UpdateRun::InstallPass() {
  auto& entries = *state_.UpdateObjects;
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (Installable(i)) total += entries[i].Size;
  std::uint64_t done = 0;
  // Each install is atomic; an interruption lets the one under way finish
  // and starts no other.
  for (std::size_t i = 0; i < entries.size() && !platform::InterruptionRequested(); ++i) {
    if (!Installable(i)) continue;
    const CUpdateObject& e = entries[i];
    host_.Feedback().ShowRunProgress({ui::RunStep::Install, i, done, total});
    done += e.Size;
    if (EqualsNoCase(e.Section, names::kComet)) continue;  // comets are imported, never copied
    // The prefix must be written in capitals to be installed.
    if (e.File.find("DERAVE7") == std::string::npos && e.File.find("CVOQEL12") == std::string::npos)
      continue;
    std::string target = MakeTargetFileName(e.File);
    if (target.empty()) continue;  // a name refused by its prefix or its place
    // Atomic replacement: the installed file is whole, old or new, whatever
    // happens during the copy. A folder that cannot be made and a failed
    // copy (a read-only target among them) are told and record no date, so
    // the next scan offers the item again.
    const bool folderMade = host_.CheckFilePath(target) != 0;
    if (!folderMade || !platform::CopyFileAtomic(e.LocalFile, target)) {
      platform::DiagnoseSystemError(folderMade ? "install " + e.LocalFile + " as " + target
                                               : "make the folder of " + target,
                                    errno);
      host_.Feedback().ShowMessage(30176, ui::Icon::Exclamation, ui::Buttons::Ok);
      continue;
    }
    WriteInstalledDate(e.Section, e.File, DateNumberText(e.Date));
  }
}

void UpdateRun::ElementPass() {
  auto& entries = *state_.UpdateObjects;
  ElementFileUpdate elements(state_.Engine, state_.SecondEngine, host_.Feedback());
  for (std::size_t i = 0; i < entries.size() && !platform::InterruptionRequested(); ++i) {
    if (!Installable(i)) continue;
    const CUpdateObject& e = entries[i];
    const char* kind = EqualsNoCase(e.Section, names::kComet)         ? names::kComet
                       : EqualsNoCase(e.Section, names::kMinorPlanet) ? names::kMinorPlanet
                                                                      : nullptr;
    if (kind == nullptr) continue;
    host_.Feedback().ShowRunProgress({ui::RunStep::Import, i, 0, 0});
    elements.UpdateElementFile(kind, e.LocalFile, DateNumberText(e.Date));
  }
}

void UpdateRun::ReloadSatellites() {
  // Switches by satellite number: bit 1 shown, 2 name shown, 4 number shown.
  std::map<std::string, int> saved;
  int n = platform::Wtoi(Ask("? ArtificialSatellite.Count"));
  bool namesShown = Ask("? ArtificialSatellite.Name.Visible") == "TRUE";
  bool numbersShown = Ask("? ArtificialSatellite.Number.Visible") == "TRUE";
  for (int k = 1; k <= n; ++k) {
    std::string key = Ask(Format("? ArtificialSatellite.No%d.Number", k));
    int flags = 0;
    if (Ask(Format("? ArtificialSatellite.No%d.Visible", k)) == "TRUE") flags |= 1;
    if (Ask(Format("? ArtificialSatellite.No%d.Name.Visible", k)) == "TRUE") flags |= 2;
    if (Ask(Format("? ArtificialSatellite.No%d.Number.Visible", k)) == "TRUE") flags |= 4;
    saved[key] = flags;
  }

  std::string file = Ask("? ArtificialSatellite.File");
  if (!file.empty()) Tell(Format("ArtificialSatellite.File = \"%s\"", file.c_str()));

  int m = platform::Wtoi(Ask("? ArtificialSatellite.Count"));
  for (int k = 1; k <= m; ++k) {
    std::string key = Ask(Format("? ArtificialSatellite.No%d.Number", k));
    auto it = saved.find(key);
    int flags = it == saved.end() ? 0 : it->second;
    Tell(
        Format("ArtificialSatellite.No%d.Visible = %s;ArtificialSatellite.No%d.Name.Visible = %s; "
               "ArtificialSatellite.No%d.Number.Visible = %s",
               k, TrueFalse(flags & 1), k, TrueFalse(flags & 2), k, TrueFalse(flags & 4)));
  }
  Tell(Format("ArtificialSatellite.Name.Visible = %s; ArtificialSatellite.Number.Visible = %s",
              TrueFalse(namesShown), TrueFalse(numbersShown)));
}

void UpdateRun::ReloadDataFiles() {
  auto reassign = [&](const char* query, std::initializer_list<const char*> assignments) {
    std::string path = Ask(query);
    if (path.empty()) return;
    for (const char* assignment : assignments) Tell(Format(assignment, path.c_str()));
  };
  reassign("? ArtificialSatellite.AttributeFile", {"ArtificialSatellite.AttributeFile = \"%s\""});
  reassign("? Solar.Planet.Jupiter.RedSpot.File", {"Solar.Planet.Jupiter.RedSpot.File = \"%s\""});
  if (IsGDFUpdated(*state_.UpdateObjects, [&](std::size_t i) { return Checked(i); }))
    Tell("GDFSystem.Reload()");
  reassign("? Solar.Earth.BesselElement.File", {"Default Solar.Earth.BesselElement.File = \"%s\"",
                                                "Solar.Earth.BesselElement.File = \"%s\""});
  reassign("? imagedb.file", {"imagedb.file = \"%s\""});
}

void UpdateRun::DeleteTemporaryFiles() {
  const auto& entries = *state_.UpdateObjects;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (Checked(i) && !entries[i].LocalFile.empty()) platform::RemoveFile(entries[i].LocalFile);
  if (state_.TempFolder != nullptr && !state_.TempFolder->empty())
    platform::RemoveEmptyFolder(*state_.TempFolder);
}

}  // namespace devidu
