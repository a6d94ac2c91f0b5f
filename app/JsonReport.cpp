/*
 * Turns a DialogRunReport into the JSON document of the scan and update commands. Each catalogue
 * entry is joined with its checklist row, its scan-time installed date and newer flag, and for an
 * update its outcome. Messages, signature state, status, result and exit code follow.
 */
#include "app/JsonReport.h"

#include <nlohmann/json.hpp>

#include "devidu/catalogue/Catalogue.h"
#include "devidu/catalogue/TargetFileName.h"

namespace devidu::app {
namespace {

using nlohmann::json;

json MessageJson(const ui::MessageBoxRequest& box) {
  return {{"id", box.stringId}, {"text", box.text}};
}

// Empty text becomes null, so an absent comment, date or key field shows as null rather than as an
// empty string.
json TextOrNull(const std::string& text) { return text.empty() ? json(nullptr) : json(text); }

// What the run did with entry `i`, as the dialog's result says; a failed
// entry carries the message shown for it and the cause.
void AddOutcome(const DialogRunReport& report, std::size_t i, json& entry) {
  // An entry past the result's list gets a default EntryResult, and its outcome is whatever that
  // default names; only a Failed entry, not a Refused one, carries a message block.
  const EntryResult outcome =
      i < report.Result.Entries.size() ? report.Result.Entries[i] : EntryResult{};
  entry["outcome"] = UpdateResult::Name(outcome.Outcome);
  if (outcome.Outcome == EntryOutcome::Failed)
    entry["message"] = {{"id", outcome.MessageId},
                        {"text", report.MessageText(outcome.MessageId)},
                        {"cause", outcome.Cause}};
}

json SerialOrNull(const std::optional<std::uint64_t>& serial) {
  return serial ? json(*serial) : json(nullptr);
}

// How the catalogue stood against the signature policy, with what a
// refusal was about: the key, the serials seen and recorded, the expiry.
json SignatureJson(const net::CatalogueTrust& trust) {
  const char* state = "unchecked";
  switch (trust.Verdict) {
    case net::CatalogueTrust::State::Unchecked:
      break;
    case net::CatalogueTrust::State::Off:
      state = "off";
      break;
    case net::CatalogueTrust::State::Verified:
      state = "verified";
      break;
    case net::CatalogueTrust::State::Refused:
      state = "refused";
      break;
  }
  // A message id of 0 is written as null, the same as an empty text field.
  return {{"state", state},
          {"keyId", TextOrNull(trust.KeyId)},
          {"keyFile", TextOrNull(trust.KeyFile)},
          {"serial", SerialOrNull(trust.Serial)},
          {"recordedSerial", SerialOrNull(trust.RecordedSerial)},
          {"expires", TextOrNull(trust.Expires)},
          {"cause", TextOrNull(trust.Cause)},
          {"messageId", trust.Message != 0 ? json(trust.Message) : json(nullptr)}};
}

}  // namespace

std::string MakeJsonReport(const DialogRunReport& report, bool update) {
  json document;
  document["command"] = update ? "update" : "scan";
  document["source"] = {{"kind", report.ViaNet ? "url" : "file"}, {"location", report.Source}};
  document["comment"] = TextOrNull(report.Comment);
  json entries = json::array();
  for (std::size_t i = 0; i < report.Entries.size(); ++i) {
    const CUpdateObject& e = report.Entries[i];
    // When the report has fewer rows than entries, as when the checklist control was not found,
    // the entry gets a default row for selectable and checked.
    const ui::HeadlessRow row = i < report.Rows.size() ? report.Rows[i] : ui::HeadlessRow{};
    json entry = {{"section", e.Section},
                  {"name", e.Name},
                  {"file", e.File},
                  {"target", TextOrNull(MakeTargetFileName(e.File))},
                  {"size", e.Size},
                  {"date", e.Date},
                  {"installedDate", TextOrNull(report.InstalledBefore[i])},
                  {"newer", static_cast<bool>(report.Newer[i])},
                  {"selectable", row.enabled},
                  {"checked", row.check == 1}};
    if (update) AddOutcome(report, i, entry);
    entries.push_back(std::move(entry));
  }
  document["entries"] = std::move(entries);
  json messages = json::array();
  for (const ui::MessageBoxRequest& box : report.Messages) messages.push_back(MessageJson(box));
  document["messages"] = std::move(messages);
  document["signature"] = SignatureJson(report.Signature);
  // The status is the run's status line once the button was pressed for the update, and the scan's
  // otherwise.
  document["status"] = report.RunStarted ? report.RunStatus : report.ScanStatus;
  document["result"] = UpdateResult::Name(report.Result.Outcome);
  // A failure block appears only when the result names a message; its text is that of the first
  // box shown with that id, or empty when none was.
  if (report.Result.MessageId != 0)
    document["failure"] = {{"id", report.Result.MessageId},
                           {"text", report.MessageText(report.Result.MessageId)},
                           {"cause", report.Result.Cause}};
  // exitCode uses the same mapping as the process exit, so a report whose result is items-failed
  // shows 3.
  document["exitCode"] = DialogRun::ExitCode(report.Result);
  // Invalid UTF-8 (a catalogue in an unexpected code page) is replaced,
  // never a reason to fail the document.
  return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace devidu::app
