#include "devidu/apply/UpdateRun.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>

#include "devidu/apply/ElementFileUpdate.h"
#include "devidu/apply/Leftovers.h"
#include "devidu/apply/SpacecraftList.h"
#include "devidu/catalogue/Catalogue.h"
#include "devidu/catalogue/Freshness.h"
#include "devidu/catalogue/SettingNames.h"
#include "devidu/catalogue/TargetFileName.h"
#include "devidu/net/PartialDownload.h"
#include "devidu/platform/Diagnostics.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Interruption.h"
#include "devidu/platform/Sha256.h"
#include "devidu/platform/Text.h"
#include "devidu/host/CRegistry.h"
#include "devidu/res/StringIds.h"

namespace devidu {

using platform::EqualsNoCase;
using platform::Format;

namespace {
constexpr const char* kMinorPlanetData = "cvompl.eld";
const char* TrueFalse(bool on) { return on ? "TRUE" : "FALSE"; }
}  // namespace

// The run's feedback: passes everything on to the dialog's, and ties each
// failure shown to the entry the run works on at that moment (named by
// ShowRunProgress, by the download as by the run's own passes), with the
// causes reported since it started on that entry. A failure shown while no
// entry is current is the run's own.
class UpdateRun::EntryFeedback : public ui::UserFeedback {
 public:
  EntryFeedback(ui::UserFeedback& inner, UpdateResult& result) : inner_(inner), result_(result) {}

  // Marks entry `i` failed with `messageId` and the causes seen for it.
  void Fail(std::size_t i, int messageId) {
    EntryResult& entry = result_.Entries.at(i);
    entry.Outcome = EntryOutcome::Failed;
    entry.MessageId = messageId;
    if (entry.Cause.empty()) entry.Cause = capture_.Joined();
  }
  void Begin(std::size_t i) {
    current_ = i;
    capture_.Clear();
  }
  void End() {
    current_.reset();
    capture_.Clear();
  }

  ui::Answer ShowMessage(int stringId, ui::Icon icon, ui::Buttons buttons,
                         const std::vector<std::string>& args) override {
    if (icon == ui::Icon::Exclamation) {
      if (current_) {
        Fail(*current_, stringId);
      } else if (result_.MessageId == 0) {
        result_.MessageId = stringId;
        result_.Cause = capture_.Joined();
      }
    }
    return inner_.ShowMessage(stringId, icon, buttons, args);
  }
  ui::Answer ShowText(const std::string& text, ui::Icon icon, ui::Buttons buttons) override {
    return inner_.ShowText(text, icon, buttons);
  }
  void SetStatus(int stringId) override { inner_.SetStatus(stringId); }
  void EnableProgress(bool enable) override { inner_.EnableProgress(enable); }
  void SetProgressRange(int low, int high) override { inner_.SetProgressRange(low, high); }
  void SetProgress(int position) override { inner_.SetProgress(position); }
  void Pump() override { inner_.Pump(); }
  void ShowRunProgress(const ui::RunProgress& progress) override {
    if (progress.Entry) Begin(*progress.Entry);
    inner_.ShowRunProgress(progress);
  }

 private:
  ui::UserFeedback& inner_;
  UpdateResult& result_;
  std::optional<std::size_t> current_;
  platform::DiagnosticCapture capture_;
};

UpdateRun::UpdateRun(UpdateRunHost& host, UpdateRunState state)
    : host_(host),
      state_(std::move(state)),
      result_(state_.Result != nullptr ? *state_.Result : ownResult_) {}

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
  return host_.Feedback().ShowMessage(res::kMsgMinorPlanetsEdited, ui::Icon::Information, ui::Buttons::OkCancel) ==
                 ui::Answer::Ok
             ? 1
             : 0;
}

int UpdateRun::Finish(UpdateOutcome outcome) {
  result_.Outcome = outcome;
  return outcome == UpdateOutcome::Completed || outcome == UpdateOutcome::ItemsFailed ? 1 : 0;
}

int UpdateRun::DoUpdate() {
  auto& entries = *state_.UpdateObjects;
  result_.RunStarted = true;
  result_.MessageId = 0;
  result_.Cause.clear();
  result_.Entries.assign(entries.size(), EntryResult{});
  EntryFeedback feedback(host_.Feedback(), result_);

  // In 64 bits: entries near the 32-bit limit must not wrap the sum to
  // "nothing selected".
  std::uint64_t total = 0;
  std::size_t checked = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!Checked(i)) continue;
    ++checked;
    total += entries[i].Size;
  }
  if (checked == 0 || total == 0) {
    feedback.ShowMessage(res::kMsgNothingSelected, ui::Icon::Information, ui::Buttons::Ok, {});
    return Finish(UpdateOutcome::NothingNewer);
  }
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (Checked(i)) result_.Entries[i].Outcome = EntryOutcome::NotInstalled;

  host_.EnableRunCommands(false);
  host_.EnableAllListItems(0);

  const auto interrupted = [] { return platform::InterruptionRequested(); };
  if (state_.UpdateViaNet != 0) {
    feedback.SetStatus(res::kStatusDownloading);
    if (host_.DownloadAllFiles(total, feedback) == 0) {
      host_.EnableRunCommands(true);
      feedback.SetStatus(res::kStatusRunUpdate);
      return Finish(interrupted() ? UpdateOutcome::Interrupted : UpdateOutcome::Failed);
    }
    feedback.End();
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
  if (interrupted()) return Finish(UpdateOutcome::Interrupted);
  feedback.SetProgress(100);
  feedback.SetStatus(res::kStatusUpdating);
  VerifyChecksums(feedback);
  // Until the spacecraft list is rebuilt, a run that dies leaves the
  // marker for the next one (Leftovers.h).
  MarkInstallUnfinished();
  InstallPass(feedback);
  if (interrupted()) return Finish(UpdateOutcome::Interrupted);
  ElementPass(feedback);
  if (interrupted()) return Finish(UpdateOutcome::Interrupted);
  ReloadSatellites();
  ReloadDataFiles();
  UpdateSpacecraftList();
  MarkInstallFinished();
  Tell("show sky");
  // The comet import moves the bar record by record; a finished run shows
  // it full.
  feedback.SetProgress(100);
  return Finish(result_.AnyEntryFailed() ? UpdateOutcome::ItemsFailed : UpdateOutcome::Completed);
}

void UpdateRun::VerifyChecksums(EntryFeedback& feedback) {
  const auto& entries = *state_.UpdateObjects;
  refused_.assign(entries.size(), false);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const CUpdateObject& e = entries[i];
    if (!Checked(i)) continue;
    if (e.Sha256.empty()) {
      if (!state_.DigestsRequired) continue;
      // Its data would be installed on the strength of nothing the
      // signature covers.
      refused_[i] = true;
      feedback.Begin(i);
      platform::Diagnose("entry " + e.Section + ": no SHA256 in a signed catalogue");
      feedback.ShowMessage(res::kMsgEntryWithoutDigest, ui::Icon::Exclamation, ui::Buttons::Ok,
                           {e.Name});
      continue;
    }
    // A download hashed its bytes on the way in; a file named by the
    // catalogue is read once here.
    const std::string actual =
        e.LocalSha256.empty() ? platform::Sha256OfFile(e.LocalFile) : e.LocalSha256;
    if (platform::Sha256Matches(e.Sha256, actual)) continue;
    refused_[i] = true;
    feedback.Begin(i);
    platform::Diagnose("SHA-256 of " + e.LocalFile + ": expected " + e.Sha256 + ", got " +
                       (actual.empty() ? std::string("nothing (cannot be read)") : actual));
    feedback.ShowMessage(res::kMsgWriteFailed, ui::Icon::Exclamation, ui::Buttons::Ok, {});
  }
  feedback.End();
}

void UpdateRun::InstallPass(EntryFeedback& feedback) {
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
    EntryResult& outcome = result_.Entries[i];
    feedback.ShowRunProgress({ui::RunStep::Install, i, done, total});
    done += e.Size;
    if (EqualsNoCase(e.Section, names::kComet)) continue;  // comets are imported, never copied
    // The prefix must be written in capitals to be installed.
    const std::string target = net::CopiedTargetOf(e);
    if (target.empty()) {
      // A name refused by its prefix or its place: never installed.
      outcome.Outcome = EntryOutcome::Refused;
      outcome.Cause = "target name refused: " + e.File;
      continue;
    }
    // Atomic replacement: the installed file is whole, old or new, whatever
    // happens. A download received beside its target becomes it by a
    // rename; any other local file is copied. A folder that cannot be made
    // and a failed install (a read-only target among them) are told and
    // record no date, so the next scan offers the item again.
    const bool folderMade = host_.CheckFilePath(target) != 0;
    const bool beside = e.LocalFile == net::PartialPathFor(target);
    if (!folderMade || !(beside ? platform::RenameFileIntoPlace(e.LocalFile, target)
                                : platform::CopyFileAtomic(e.LocalFile, target))) {
      platform::DiagnoseSystemError(folderMade ? "install " + e.LocalFile + " as " + target
                                               : "make the folder of " + target,
                                    errno);
      feedback.ShowMessage(res::kMsgWriteFailed, ui::Icon::Exclamation, ui::Buttons::Ok, {});
      continue;
    }
    // A file in place whose date is not recorded is offered again by the
    // next scan; the user is told, since the run did not do all it says.
    if (!WriteInstalledDate(e.Section, e.File, DateNumberText(e.Date))) {
      const std::string settings = CRegistry::RootFile(0);
      platform::DiagnosePath("record the date of " + e.File + " in", settings);
      feedback.ShowMessage(res::kMsgSettingsWrite, ui::Icon::Exclamation, ui::Buttons::Ok,
                           {settings});
      continue;
    }
    outcome.Outcome = EntryOutcome::Installed;
  }
  feedback.End();
}

void UpdateRun::ElementPass(EntryFeedback& feedback) {
  auto& entries = *state_.UpdateObjects;
  ElementFileUpdate elements(state_.Engine, state_.SecondEngine, feedback);
  for (std::size_t i = 0; i < entries.size() && !platform::InterruptionRequested(); ++i) {
    if (!Installable(i)) continue;
    const CUpdateObject& e = entries[i];
    const bool comet = EqualsNoCase(e.Section, names::kComet);
    const char* kind = comet                                          ? names::kComet
                       : EqualsNoCase(e.Section, names::kMinorPlanet) ? names::kMinorPlanet
                                                                      : nullptr;
    if (kind == nullptr) continue;
    feedback.ShowRunProgress({ui::RunStep::Import, i, 0, 0});
    const int done = elements.UpdateElementFile(kind, e.LocalFile, DateNumberText(e.Date));
    if (!comet) continue;  // minor planets were installed by the install pass
    if (done != 0)
      result_.Entries[i].Outcome = EntryOutcome::Imported;
    else if (elements.FailureMessage() != 0)
      feedback.Fail(i, elements.FailureMessage());
  }
  feedback.End();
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
  // A partial download with a resume record was cut and is kept for the
  // next run; a finished one that was not installed goes.
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (Checked(i) && !entries[i].LocalFile.empty() && !net::ReadResumeRecord(entries[i].LocalFile))
      platform::RemoveFile(entries[i].LocalFile);
  if (state_.TempFolder != nullptr && !state_.TempFolder->empty())
    platform::RemoveEmptyFolder(*state_.TempFolder);
}

}  // namespace devidu
