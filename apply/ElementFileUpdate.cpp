/*
 * Carries out the engine side of an installed comet or minor-planet entry. UpdateElementFile
 * clears the last failure and calls CheckForCustomizedFile, which checks that the engine's element
 * file exists and is either the registered one or accepted by the user; only then does it branch.
 * The comet path counts the downloaded records, imports them one by one and tells the engines
 * which comets changed, recording the date last. Commands reach the engines only through Ask and
 * Tell, and failures are shown and kept only through Fail.
 */
#include "devidu/apply/ElementFileUpdate.h"

#include "devidu/catalogue/Freshness.h"
#include "devidu/catalogue/SettingNames.h"
#include "devidu/host/CCommonFile.h"
#include "devidu/host/CElementImport.h"
#include "devidu/host/CRegistry.h"
#include "devidu/host/ElementFileLines.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Interruption.h"
#include "devidu/platform/MulDiv.h"
#include "devidu/platform/Diagnostics.h"
#include "devidu/platform/Text.h"
#include "devidu/res/StringIds.h"

namespace devidu {

using platform::Format;

ElementFileUpdate::ElementFileUpdate(CCorCvo* engine, CCorCvo* secondEngine,
                                     ui::UserFeedback& feedback, void* parent)
    : engine_(engine), secondEngine_(secondEngine), feedback_(feedback), parent_(parent) {}

std::string ElementFileUpdate::Ask(const std::string& command) {
  // Without an engine the answer is empty text, which CheckForCustomizedFile then treats as no
  // element file.
  return engine_ != nullptr ? engine_->Doit(command) : std::string();
}

void ElementFileUpdate::Tell(const std::string& command, bool alsoSecond) {
  if (engine_ != nullptr) engine_->Doit(command);
  if (alsoSecond && secondEngine_ != nullptr) secondEngine_->Doit(command);
}

void ElementFileUpdate::Fail(int messageId, ui::Icon icon, const std::vector<std::string>& args) {
  failureMessage_ = messageId;
  feedback_.ShowMessage(messageId, icon, ui::Buttons::Ok, args);
}

int ElementFileUpdate::UpdateElementFile(const std::string& kind, const std::string& localFile,
                                         const std::string& installedDate) {
  // Reset first, so that after a decline or an interruption FailureMessage gives 0 rather than a
  // message from an earlier call.
  failureMessage_ = 0;
  int comet = platform::EqualsNoCase(kind, names::kComet) ? 1 : 0;
  if (CheckForCustomizedFile(comet) == 0) return 0;
  return comet ? UpdateCmtElementFile(localFile, installedDate) : UpdateMplElementFile();
}

int ElementFileUpdate::CheckForCustomizedFile(int comet) {
  std::string current = Ask(comet ? "? solar.comet.file" : "? Solar.MinorPlanet.File");
  if (current.empty() || !CCommonFile::DoesFileExist(current)) {
    if (current.empty())
      platform::Diagnose("the engine names no element file");
    else
      platform::DiagnosePath("open the element file", current);
    Fail(res::kMsgNoElementFile, ui::Icon::None);
    return 0;
  }
  std::string registered = CRegistry::ReadText(
      names::kFiles, comet ? names::kCometElmFile : names::kMinorPlanetElmFile, "");
  // Linux has no short names: the same file on disk, or the same text
  // without regard to case, is the registered file.
  if (platform::SameFile(current, registered) || platform::EqualsNoCase(current, registered))
    return 1;
  // Any answer other than Ok counts as declining and leaves the element data alone.
  return feedback_.ShowMessage(res::kMsgElementFileUpdate, ui::Icon::Information, ui::Buttons::OkCancel, {current}) ==
                 ui::Answer::Ok
             ? 1
             : 0;
}

int ElementFileUpdate::UpdateCmtElementFile(const std::string& localFile,
                                            const std::string& installedDate) {
  feedback_.SetStatus(res::kStatusComets);
  // A comet file that cannot be read imports nothing; recording its date
  // would hide the item from the next scan, so it is reported instead.
  int n = 0;
  // Counting first also proves that the file can be read, and n bounds the import loop below.
  if (!platform::FileExists(localFile) ||
      !ForEachElementRecord(localFile, [&](const std::string&) { ++n; })) {
    Fail(res::kMsgWriteFailed, ui::Icon::Exclamation);
    return 0;
  }
  CElementImport importer(1, engine_);
  // This is the engine's comet count before the import. A record index at or past it is a new
  // comet and raises the count. Example: with count 5, r 5 adds a comet and count becomes 6, while
  // r 2 updates no3, since the command names r + 1.
  int count = platform::Wtoi(Ask("? solar.comet.count"));
  long status = 0;
  bool writeError = false;
  bool interrupted = false;
  for (int i = 0; i < n && status >= 0; ++i) {
    // An interrupted run stops between records; the engine has been told
    // of every record before, and the date stays unrecorded, so the next
    // scan offers the comets again.
    if (platform::InterruptionRequested()) {
      interrupted = true;
      break;
    }
    // The index is scaled to percent plus one: with n 4 the records show 1, 26, 51 and 76.
    feedback_.SetProgress(platform::MulDiv(i, 100, n) + 1);
    long r = importer.UpdateElement(localFile, i, &status, parent_);
    // Only r below -1 is a write error; with r -1 nothing is told to the engines and the loop goes
    // on.
    if (r < -1) {
      writeError = true;
      break;
    }
    if (r >= count) {
      Tell("solar.comet.DataAdd = TRUE", true);
      ++count;
    } else if (r >= 0) {
      Tell(Format("solar.comet.no%ld.DataUpdate = TRUE", r + 1), true);
    }
    feedback_.Pump();
  }
  if (writeError) {
    platform::Diagnose("import comets: " + importer.GetErrorMessage());
    Fail(res::kMsgElementFileWrite, ui::Icon::Exclamation, {importer.GetErrorMessage()});
    return 0;
  }
  if (interrupted) return 0;
  if (!WriteInstalledDate(names::kComet, "", installedDate)) {
    const std::string settings = CRegistry::RootFile(0);
    platform::DiagnosePath("record the comet date in", settings);
    Fail(res::kMsgSettingsWrite, ui::Icon::Exclamation, {settings});
    return 0;
  }
  return 1;
}

int ElementFileUpdate::UpdateMplElementFile() {
  bool shown = platform::EqualsNoCase(Ask("? Solar.MinorPlanet.Vector.Visible"), "TRUE");
  // Visibility is read before the reload and set again after it, and only the first engine is
  // told.
  Tell("Solar.MinorPlanet.Reload()", false);
  Tell(Format("Solar.MinorPlanet.Vector.Visible = %s", shown ? "TRUE" : "FALSE"), false);
  return 1;
}

int ElementFileUpdate::GetObjectCount(const std::string& path) {
  int count = 0;
  // The return of ForEachElementRecord is ignored, so a failed read counts only the records the
  // callback saw.
  ForEachElementRecord(path, [&](const std::string&) { ++count; });
  return count;
}

}  // namespace devidu
