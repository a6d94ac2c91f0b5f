// What the last start-up check found, kept in the settings store (root 1,
// section "LastCheck") so that `devidu check --last` and `devidu schedule
// status` can say it after a check the timer ran unseen:
//   Time        when the check ended, UTC, "2026-12-13T07:30:00Z"
//   Result      "newer", "nothing-newer" or "failed"
//   NewerItems  how many entries were newer (0 unless Result is "newer")
//   Reason      why it failed: the message shown, else the cause (empty
//               unless Result is "failed")
// Time is written last, so a record without it is one still being written.
#pragma once

#include <optional>
#include <string>

namespace devidu::app {

enum class CheckOutcome { Newer, NothingNewer, Failed };

struct CheckRecord {
  std::string Time;  // UTC, ISO 8601 with "Z"
  CheckOutcome Outcome = CheckOutcome::Failed;
  int NewerItems = 0;
  std::string Reason;
};

// Stores `record`; false when the store could not be written.
bool WriteCheckRecord(const CheckRecord& record);
// The stored record, or nothing when no check has been recorded (or the
// stored result is not one this program writes).
std::optional<CheckRecord> ReadCheckRecord();
// The current time in the record's form.
std::string CheckRecordNow();
// One line for a person: the time in the local time zone and the result,
// e.g. "2026-12-13 16:30:00 JST: newer data: 3 items".
std::string DescribeCheckRecord(const CheckRecord& record);

}  // namespace devidu::app
