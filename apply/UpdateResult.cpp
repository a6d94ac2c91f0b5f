/*
 * Maps the two outcome enumerations to fixed lower-case hyphenated names and answers two questions
 * over a result's entries. FirstCause prefers the run-wide Cause and otherwise falls back to the
 * first failed entry that gave one.
 */
#include "devidu/apply/UpdateResult.h"

namespace devidu {

const char* UpdateResult::Name(UpdateOutcome outcome) {
  switch (outcome) {
    case UpdateOutcome::None:
      return "none";
    case UpdateOutcome::NewerFound:
      return "newer-found";
    case UpdateOutcome::NothingNewer:
      return "nothing-newer";
    case UpdateOutcome::Completed:
      return "completed";
    case UpdateOutcome::ItemsFailed:
      return "items-failed";
    case UpdateOutcome::Failed:
      return "failed";
    case UpdateOutcome::Interrupted:
      return "interrupted";
    case UpdateOutcome::Busy:
      return "busy";
  }
  // A value outside the enumeration, as from a cast, falls through the switch and gets the same
  // name as None.
  return "none";
}

const char* UpdateResult::Name(EntryOutcome outcome) {
  switch (outcome) {
    case EntryOutcome::NotChosen:
      return "not-chosen";
    case EntryOutcome::Installed:
      return "installed";
    case EntryOutcome::Imported:
      return "imported";
    case EntryOutcome::Failed:
      return "failed";
    case EntryOutcome::Refused:
      return "refused";
    case EntryOutcome::NotInstalled:
      return "not-installed";
  }
  return "not-chosen";
}

bool UpdateResult::AnyEntryFailed() const {
  for (const EntryResult& entry : Entries)
    if (entry.Outcome == EntryOutcome::Failed) return true;
  return false;
}

std::string UpdateResult::FirstCause() const {
  if (!Cause.empty()) return Cause;
  // Failed entries with an empty cause are passed over, so an empty result means no cause was
  // recorded anywhere.
  for (const EntryResult& entry : Entries)
    if (entry.Outcome == EntryOutcome::Failed && !entry.Cause.empty()) return entry.Cause;
  return {};
}

}  // namespace devidu
