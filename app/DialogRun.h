// The data update dialog run without windows, as a user at the command line
// would use it: it opens with an immediate scan; for an update the button
// is pressed again with the scan's ticks. What the dialog showed is kept in
// a report for the caller to print.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "devidu/apply/UpdateResult.h"
#include "devidu/catalogue/UpdateObject.h"
#include "devidu/host/CCorCvo.h"
#include "devidu/net/CatalogueSignature.h"
#include "devidu/ui/HeadlessControl.h"
#include "devidu/ui/MessageBoxRequest.h"
#include "devidu/ui/UserFeedback.h"

namespace devidu::app {

struct DialogRunReport {
  std::string Source;  // the catalogue URL (after redirects) or file
  bool ViaNet = true;
  std::string Comment;  // the information pane after the scan
  std::vector<CUpdateObject> Entries;
  std::vector<ui::HeadlessRow> Rows;  // row i shows entry i
  // Per entry, at the scan: the installed date text (empty: none) and
  // whether the entry is newer.
  std::vector<std::string> InstalledBefore;
  std::vector<bool> Newer;
  std::string ScanStatus;   // the status line after the scan
  bool RunStarted = false;  // the button was pressed for the update
  std::string RunStatus;    // the status line after the run
  std::vector<ui::MessageBoxRequest> Messages;  // every message box shown
  // What the dialog says the scan or run did.
  UpdateResult Result;
  // How the catalogue stood against the signature policy.
  net::CatalogueTrust Signature;

  // The text of the first message shown with `stringId` (its arguments
  // filled in), empty when none was.
  std::string MessageText(int stringId) const;
};

class DialogRun {
 public:
  struct Hooks {
    // After the scan, before the update.
    std::function<void(const DialogRunReport&)> Scanned;
    // Each change of the status line after the scan.
    std::function<void(const std::string&)> Status;
    // Answers a message box (the report records it either way).
    std::function<ui::Answer(const ui::MessageBoxRequest&)> Answer;
    // Where the run stands, with the name of the entry it works on.
    std::function<void(const ui::RunProgress&, const std::string& name)> Progress;
  };

  // Runs the dialog with `engine`; `update` presses the button a second time
  // when the scan ticked something.
  static DialogRunReport Run(CCorCvo& engine, bool update, const Hooks& hooks);
  // The process's exit code for what the dialog did.
  static int ExitCode(const UpdateResult& result);
};

}  // namespace devidu::app
