// The update run: installs the checked entries of a scan and makes the
// engine take the new data in.
//
//  1. refuses an empty selection (message 30170);
//  2. disables the dialog's commands and rows;
//  3. fetches the files: downloads them (network mode) or takes them from
//     the catalogue's folder (file mode);
//  4. puts every data file with a target in place of the installed one,
//     atomically: a download received beside its target by a rename, any
//     other local file by a copy; then records its date. An install that
//     fails is reported (30176) and its date is not recorded, so the next
//     scan offers it again;
//  5. imports comets and reloads minor planets (ElementFileUpdate);
//  6. saves the satellite display switches by satellite number, makes the
//     engine re-read the satellite file, and restores them (satellites it
//     did not know before end hidden);
//  7. makes the engine re-read its other data files, reloads novae when
//     they were chosen, rebuilds the spacecraft list and redraws the sky.
// An interrupted run (platform/Interruption.h) stops at the next step or
// install: the files installed so far stay, with their dates; nothing more
// is installed and DoUpdate returns 0.
//
// The run fills the UpdateResult it is given as it goes: per entry what
// became of it, with the message shown for it and the causes reported
// (platform/Diagnostics.h) while the run worked on it, and how the run
// ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "devidu/apply/UpdateResult.h"
#include "devidu/catalogue/UpdateObject.h"
#include "devidu/host/CCorCvo.h"
#include "devidu/ui/UserFeedback.h"

namespace devidu {

// What the run needs of the dialog it runs in.
class UpdateRunHost {
 public:
  virtual ~UpdateRunHost() = default;
  // A row counts as checked when its check state is exactly 1.
  virtual bool IsRowChecked(std::size_t row) const = 0;
  virtual void EnableAllListItems(int flag) = 0;
  // Non-zero when the folder of a target path exists or could be made.
  virtual int CheckFilePath(const std::string& path) = 0;
  // The Close, Help and Scan buttons.
  virtual void EnableRunCommands(bool enable) = 0;
  // Network mode: downloads every checked entry beside its target or into
  // a new temporary folder, setting its LocalFile; 1 when all arrived, 0
  // after a reported failure that left nothing behind but partial files a
  // later run can continue. Reports through `feedback`, naming each entry
  // as it starts on it (ui::RunProgress::Entry).
  virtual int DownloadAllFiles(std::uint64_t totalSize, ui::UserFeedback& feedback) = 0;
  virtual ui::UserFeedback& Feedback() = 0;
};

// The dialog's state the run works on (not owned).
struct UpdateRunState {
  CCorCvo* Engine = nullptr;
  CCorCvo* SecondEngine = nullptr;
  std::vector<CUpdateObject>* UpdateObjects = nullptr;
  int UpdateViaNet = 1;
  std::string UpdateFile;
  std::string* TempFolder = nullptr;
  UpdateResult* Result = nullptr;  // filled by DoUpdate; may be null
  // The catalogue carried a verified signature: an entry without "SHA256"
  // has data the signature does not cover and is not installed.
  bool DigestsRequired = false;
};

class UpdateRun {
 public:
  UpdateRun(UpdateRunHost& host, UpdateRunState state);
  UpdateRun(const UpdateRun&) = delete;
  UpdateRun& operator=(const UpdateRun&) = delete;

  // 1 to go on; 0 when the user cancelled the question about hand-edited
  // minor-planet data (30188).
  int ConfirmFileOverwrite();
  // 1 when the run went through to its end; 0 when refused, the download
  // failed, or the run was interrupted.
  int DoUpdate();
  // Deletes each checked entry's LocalFile, but a partial download kept for
  // the next run (one with a resume record), then the (then empty) folder.
  void DeleteTemporaryFiles();

  // The local copy of an entry in file mode: the catalogue's folder joined
  // with its DATA path ('\' becomes '/').
  static std::string LocalFileBeside(const std::string& catalogue, const std::string& data);

 private:
  bool Checked(std::size_t i) const { return host_.IsRowChecked(i); }
  // Checked, and its data holds the digest its catalogue entry names.
  bool Installable(std::size_t i) const {
    return Checked(i) && (i >= refused_.size() || !refused_[i]);
  }
  class EntryFeedback;
  // Refuses (30176, once each) the checked entries whose "SHA256" the local
  // data does not match, and with DigestsRequired (kMsgEntryWithoutDigest
  // with the entry's name) those without one.
  void VerifyChecksums(EntryFeedback& feedback);
  void InstallPass(EntryFeedback& feedback);
  void ElementPass(EntryFeedback& feedback);
  // Sets the run's outcome and returns DoUpdate's result for it.
  int Finish(UpdateOutcome outcome);
  void ReloadSatellites();
  void ReloadDataFiles();
  std::string Ask(const std::string& command);
  void Tell(const std::string& command);

  UpdateRunHost& host_;
  UpdateRunState state_;
  std::vector<bool> refused_;
  UpdateResult ownResult_;  // when the state names none
  UpdateResult& result_;
};

}  // namespace devidu
