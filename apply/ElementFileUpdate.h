// Bringing the engine's orbital-element data up to date after an update
// run installed a comet or minor-planet entry:
//  - comets: the downloaded file is merged record by record into the
//    engine's comet element file through CElementImport, and the engine
//    (and the second engine, when there is one) is told which comet changed
//    or that one was added;
//  - minor planets: the file was copied by the install pass; the engine
//    reloads its minor planets with the motion-vector display kept.
// Before either, the engine's element file must exist; when it is not the
// file the application registered ("Files"/"CometElmFile" or
// "MinorPlanetElmFile", root 1) the user is asked first.
#pragma once

#include <string>
#include <vector>

#include "devidu/host/CCorCvo.h"
#include "devidu/ui/UserFeedback.h"

namespace devidu {

class ElementFileUpdate {
 public:
  ElementFileUpdate(CCorCvo* engine, CCorCvo* secondEngine, ui::UserFeedback& feedback,
                    void* parent = nullptr);

  // kind "COMET" (any case) for comets, anything else minor planets.
  // 1 when carried out; 0 when the engine's element file is missing, the
  // user declined, the comet file could not be read, or the element file
  // could not be written.
  int UpdateElementFile(const std::string& kind, const std::string& localFile,
                        const std::string& installedDate);
  // 1 to go on, 0 to leave the element data alone (after telling the user).
  int CheckForCustomizedFile(int comet);
  // 1 done; 0 after a reported failure or an interruption. The comet date
  // ("General", "CvocmtUpdate", root 0) is recorded only when the import
  // went through; a date that cannot be recorded is a failure (30301).
  int UpdateCmtElementFile(const std::string& localFile, const std::string& installedDate);
  // Always 1.
  int UpdateMplElementFile();
  // Records in an element file; 0 when it cannot be opened or is empty.
  static int GetObjectCount(const std::string& path);

  // After a call that returned 0: the message shown for the failure, 0 when
  // nothing failed (the user declined, or the run was interrupted).
  int FailureMessage() const { return failureMessage_; }

 private:
  // Shows `messageId` as the reason of a failure and remembers it.
  void Fail(int messageId, ui::Icon icon, const std::vector<std::string>& args = {});
  std::string Ask(const std::string& command);
  void Tell(const std::string& command, bool alsoSecond);

  CCorCvo* engine_;
  CCorCvo* secondEngine_;
  ui::UserFeedback& feedback_;
  void* parent_;
  int failureMessage_ = 0;
};

}  // namespace devidu
