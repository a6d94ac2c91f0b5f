// What a data update did, typed: the outcome of the scan or of the run, and
// per catalogue entry what became of it, with the message the user was
// shown for it and a short cause (the system's error text, the server's
// status line, the digests that differ, a path). The data update dialog
// fills it as it goes and draws its status line from it; the command line,
// its JSON report, the log and a host read it after DoModal.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "devidu/Export.h"

namespace devidu {

// What became of one catalogue entry in a run.
enum class EntryOutcome {
  NotChosen,     // not ticked, or no run took place
  Installed,     // its file is in place and its date recorded
  Imported,      // comets: merged into the engine's element file, date recorded
  Failed,        // a message was shown for it; nothing of it is dated
  Refused,       // the module does not install it (its target name is refused)
  NotInstalled,  // ticked, but the run ended before it (a failure elsewhere, an interruption)
};

// How the scan or the run ended.
enum class UpdateOutcome {
  None,          // nothing happened yet
  NewerFound,    // scanned: something is newer
  NothingNewer,  // scanned: nothing is newer; or the run was declined or had nothing ticked
  Completed,     // the run went through, every ticked entry with it
  ItemsFailed,   // the run went through, some entries failed
  Failed,        // the scan or the run failed as a whole
  Interrupted,   // stopped by a signal or by the user's cancel
  Busy,          // another run holds the update lock
};

struct EntryResult {
  EntryOutcome Outcome = EntryOutcome::NotChosen;
  int MessageId = 0;  // the string-table message shown for it, 0 when none
  std::string Cause;  // why, when known
};

struct DEVIDU_EXPORT UpdateResult {
  UpdateOutcome Outcome = UpdateOutcome::None;
  bool RunStarted = false;  // the update itself began (the scan alone leaves it false)
  // A failure of the scan or run as a whole (catalogue, download folder):
  // its message and cause.
  int MessageId = 0;
  std::string Cause;
  // Entry i of the scan's catalogue walk.
  std::vector<EntryResult> Entries;

  // The outcome name used by the command line's JSON ("newer-found",
  // "nothing-newer", "completed", "items-failed", "failed", "interrupted",
  // "busy"; "none").
  static const char* Name(UpdateOutcome outcome);
  // "installed", "imported", "failed", "refused", "not-installed",
  // "not-chosen".
  static const char* Name(EntryOutcome outcome);
  // True when some entry failed.
  bool AnyEntryFailed() const;
  // The first cause known: the run's own, else the first failed entry's.
  std::string FirstCause() const;
};

}  // namespace devidu
