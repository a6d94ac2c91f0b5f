#include "app/JsonReport.h"

#include <nlohmann/json.hpp>

#include "devidu/catalogue/Catalogue.h"
#include "devidu/catalogue/Freshness.h"
#include "devidu/catalogue/SettingNames.h"
#include "devidu/catalogue/TargetFileName.h"
#include "devidu/platform/Text.h"

namespace devidu::app {
namespace {

using nlohmann::json;

const char* ResultName(RunResult result) {
  switch (result) {
    case RunResult::NewerFound:
      return "newer-found";
    case RunResult::NothingNewer:
      return "nothing-newer";
    case RunResult::Completed:
      return "completed";
    case RunResult::ItemsFailed:
      return "items-failed";
    case RunResult::Failed:
      return "failed";
    case RunResult::Busy:
      return "busy";
  }
  return "";
}

json MessageJson(const ui::MessageBoxRequest& box) {
  return {{"id", box.stringId}, {"text", box.text}};
}

json TextOrNull(const std::string& text) { return text.empty() ? json(nullptr) : json(text); }

// What the run did with entry `i`: its failure if one was shown while the
// run worked on it, else what the settings store now records.
void AddOutcome(const DialogRunReport& report, std::size_t i, json& entry) {
  const bool checked = i < report.Rows.size() && report.Rows[i].check == 1;
  for (const ShownMessage& message : report.Messages) {
    if (message.Entry == i && message.Box.icon == ui::Icon::Exclamation) {
      entry["outcome"] = "failed";
      entry["message"] = MessageJson(message.Box);
      return;
    }
  }
  const CUpdateObject& e = report.Entries[i];
  const bool recorded = report.RunStarted && checked &&
                        ReadInstalledDate(e.Section, e.File) == DateNumberText(e.Date) &&
                        report.InstalledBefore[i] != DateNumberText(e.Date);
  if (!recorded) {
    entry["outcome"] = "not-installed";
  } else {
    entry["outcome"] = platform::EqualsNoCase(e.Section, names::kComet) ? "imported" : "installed";
  }
}

}  // namespace

std::string MakeJsonReport(const DialogRunReport& report, bool update) {
  const RunResult result = DialogRun::Classify(report);
  json document;
  document["command"] = update ? "update" : "scan";
  document["source"] = {{"kind", report.ViaNet ? "url" : "file"}, {"location", report.Source}};
  document["comment"] = TextOrNull(report.Comment);
  json entries = json::array();
  for (std::size_t i = 0; i < report.Entries.size(); ++i) {
    const CUpdateObject& e = report.Entries[i];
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
  for (const ShownMessage& message : report.Messages) messages.push_back(MessageJson(message.Box));
  document["messages"] = std::move(messages);
  document["status"] = report.RunStarted ? report.RunStatus : report.ScanStatus;
  document["result"] = ResultName(result);
  document["exitCode"] = DialogRun::ExitCode(result);
  // Invalid UTF-8 (a catalogue in an unexpected code page) is replaced,
  // never a reason to fail the document.
  return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace devidu::app
