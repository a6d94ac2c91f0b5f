/*
 * Keeps what the last start-up check found in the settings store under one section, and turns it
 * back into a record or into a line for a person. WriteCheckRecord stores the outcome as a name
 * from a fixed table and clears the fields that do not apply to that outcome. ReadCheckRecord maps
 * the name back through the same table. Time is written last and read first, so a missing Time
 * means no complete record.
 */
#include "app/CheckRecord.h"

#include <ctime>

#include "app/DiagnosticLog.h"
#include "devidu/host/CRegistry.h"

namespace devidu::app {
namespace {

constexpr const char* kSection = "LastCheck";
constexpr const char* kTime = "Time";
constexpr const char* kResult = "Result";
constexpr const char* kNewerItems = "NewerItems";
constexpr const char* kReason = "Reason";

struct OutcomeName {
  CheckOutcome outcome;
  const char* name;
};
// One table serves both directions: NameOf turns an outcome into its stored name and
// ReadCheckRecord turns a stored name back, so a new outcome needs only a new row here.
constexpr OutcomeName kOutcomeNames[] = {{CheckOutcome::Newer, "newer"},
                                         {CheckOutcome::NothingNewer, "nothing-newer"},
                                         {CheckOutcome::Failed, "failed"}};

const char* NameOf(CheckOutcome outcome) {
  for (const OutcomeName& entry : kOutcomeNames)
    if (entry.outcome == outcome) return entry.name;
  return "failed";
}

// The stored UTC time as the local time zone shows it; the stored text as
// it is when it is not in the record's form.
std::string LocalTime(const std::string& utc) {
  std::tm parts{};
  // The whole text must match the stored form; with anything left after the Z, strptime's end
  // pointer is not at the terminator and the text is returned unchanged. timegm reads the parsed
  // fields as UTC.
  const char* end = ::strptime(utc.c_str(), "%Y-%m-%dT%H:%M:%SZ", &parts);
  if (end == nullptr || *end != '\0') return utc;
  const std::time_t when = ::timegm(&parts);
  std::tm local{};
  ::localtime_r(&when, &local);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %Z", &local);
  return text;
}

}  // namespace

bool WriteCheckRecord(const CheckRecord& record) {
  const bool newer = record.Outcome == CheckOutcome::Newer;
  const bool failed = record.Outcome == CheckOutcome::Failed;
  // Each write counts only when the store returns 1; &= does not short-circuit, so every value is
  // still attempted after one fails. NewerItems and Reason are written as 0 and empty when they do
  // not apply, which clears an earlier check's values.
  bool written = CRegistry::Write(kSection, kResult, NameOf(record.Outcome)) == 1;
  written &= CRegistry::Write(kSection, kNewerItems, newer ? record.NewerItems : 0, 0) == 1;
  written &= CRegistry::Write(kSection, kReason, failed ? record.Reason : std::string()) == 1;
  written &= CRegistry::Write(kSection, kTime, record.Time) == 1;
  return written;
}

std::optional<CheckRecord> ReadCheckRecord() {
  CheckRecord record;
  record.Time = CRegistry::ReadText(kSection, kTime);
  if (record.Time.empty()) return std::nullopt;
  const std::string result = CRegistry::ReadText(kSection, kResult);
  bool known = false;
  for (const OutcomeName& entry : kOutcomeNames) {
    if (result == entry.name) {
      record.Outcome = entry.outcome;
      known = true;
    }
  }
  // An unknown result name makes the whole record absent rather than a guessed outcome.
  if (!known) return std::nullopt;
  record.NewerItems = CRegistry::ReadInt(kSection, kNewerItems, 0);
  record.Reason = CRegistry::ReadText(kSection, kReason);
  return record;
}

std::string CheckRecordNow() { return UtcTimestamp(); }

std::string DescribeCheckRecord(const CheckRecord& record) {
  std::string text = LocalTime(record.Time) + ": ";
  switch (record.Outcome) {
    case CheckOutcome::Newer:
      return text + "newer data: " + std::to_string(record.NewerItems) +
             (record.NewerItems == 1 ? " item" : " items");
    case CheckOutcome::NothingNewer:
      return text + "nothing newer";
    case CheckOutcome::Failed:
      return text + "check failed" + (record.Reason.empty() ? "" : ": " + record.Reason);
  }
  return text;
}

}  // namespace devidu::app
