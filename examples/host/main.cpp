// A planetarium's start-up, reduced to what concerns its data: it asks the
// devidu module whether the update server has published new data, asks the
// user, and opens the data update window when the user agrees.
//
//   planetarium              real windows (needs a display and devidu::qt)
//   planetarium --headless   no windows: a scripted user answers yes and
//                            runs the update (what the example's test does)
//
// The update server is the one in the settings store (root 1, section
// "Network", "CatalogueUrl"), as the planetarium's installer would set it.
// Exit status: 0 updated, 1 nothing new or declined, 2 the check failed,
// 3 the update did not complete.
#include <devidu/Version.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "devidu/checks/CCheckOnBootDlg.h"
#include "devidu/checks/CFailOnBootDlg.h"
#include "devidu/checks/CQelStartCheck.h"
#include "devidu/dialog/CQelEluDlg.h"
#include "devidu/host/CCorCvo.h"
#include "devidu/host/CRegistry.h"
#include "devidu/ui/Backend.h"
#include "devidu/ui/HeadlessBackend.h"
#include "devidu/ui/HeadlessWindow.h"
#ifdef PLANETARIUM_WITH_WINDOWS
#include "devidu/ui/qt/QtBackend.h"
#endif

namespace {

// The planetarium's engine as the module sees it: text commands. This one
// knows where its element files are and prints every command it is given.
class Engine : public devidu::CCorCvo {
 public:
  Engine() {
    properties_["solar.comet.file"] =
        devidu::CQelEluDlg::MakeTargetFileName("DERAVE7:solar\\cvocmt.eld");
    properties_["solar.minorplanet.file"] =
        devidu::CQelEluDlg::MakeTargetFileName("DERAVE7:solar\\cvompl.eld");
  }

  std::string Doit(const std::string& command) override {
    std::printf("engine: %s\n", command.c_str());
    if (command.rfind("? ", 0) == 0) {
      std::string key = command.substr(2);
      for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      auto it = properties_.find(key);
      return it == properties_.end() ? std::string() : it->second;
    }
    return {};
  }

  // An installed planetarium has told the settings store where its element
  // files are; the data update imports comets into that file.
  void RegisterElementFiles() {
    if (devidu::CRegistry::ReadText("Files", "CometElmFile").empty())
      devidu::CRegistry::Write("Files", "CometElmFile", properties_["solar.comet.file"]);
    if (devidu::CRegistry::ReadText("Files", "MinorPlanetElmFile").empty())
      devidu::CRegistry::Write("Files", "MinorPlanetElmFile",
                               properties_["solar.minorplanet.file"]);
  }

 private:
  std::map<std::string, std::string> properties_;
};

constexpr int kYesButton = 30018;         // of the start-up prompt
constexpr int kScanUpdateButton = 30006;  // of the data update window
constexpr int kStatusLine = 30011;

// Plays the user on the headless back end: yes to the prompt; in the data
// update window (which has scanned on opening) the update button, then
// Close.
void ScriptUser(devidu::ui::HeadlessBackend& backend) {
  backend.SetModalDriver([](devidu::ui::HeadlessWindow& window) {
    const int dialog = window.Template().id;
    if (dialog == devidu::CCheckOnBootDlg::kTemplateId) {
      std::printf("prompt %d: yes\n", dialog);
      window.Click(kYesButton);
      return;
    }
    if (dialog == devidu::CQelEluDlg::kTemplateId) {
      std::printf("data update window: %s\n", window.Text(kStatusLine).c_str());
      window.Click(kScanUpdateButton);
      std::printf("data update window: %s\n", window.Text(kStatusLine).c_str());
    }
    window.Close();
  });
  backend.SetMessageBoxHandler([](const devidu::ui::MessageBoxRequest& box) {
    std::printf("message %d: %s\n", box.stringId, box.text.c_str());
    return box.buttons == devidu::ui::Buttons::YesNo ? devidu::ui::Answer::Yes
                                                     : devidu::ui::Answer::Ok;
  });
}

}  // namespace

int main(int argc, char** argv) {
  const bool headless = argc > 1 && std::string(argv[1]) == "--headless";
  std::printf("planetarium with devidu %s\n", DEVIDU_VERSION_STRING);

  devidu::ui::HeadlessBackend headlessBackend;
#ifdef PLANETARIUM_WITH_WINDOWS
  std::unique_ptr<devidu::ui::qt::QtBackend> windows;
  if (!headless) {
    windows = std::make_unique<devidu::ui::qt::QtBackend>(argc, argv);
    devidu::ui::SetBackend(windows.get());
  }
#else
  if (!headless) {
    std::fprintf(stderr, "planetarium: built without windows; run with --headless\n");
    return 2;
  }
#endif
  if (headless) {
    ScriptUser(headlessBackend);
    devidu::ui::SetBackend(&headlessBackend);
  }

  Engine engine;
  engine.RegisterElementFiles();

  devidu::CQelStartCheck check;
  int result = check.UpdateCheck();
  if (result == devidu::CQelStartCheck::kCheckFailed) {
    std::printf("start-up check: failed\n");
    devidu::CFailOnBootDlg prompt;
    prompt.DoModal();
    devidu::ui::SetBackend(nullptr);
    return 2;
  }
  if (result == devidu::CQelStartCheck::kNothingNew) {
    std::printf("start-up check: nothing new\n");
    devidu::ui::SetBackend(nullptr);
    return 1;
  }
  std::printf("start-up check: new data (%zu entries in the catalogue)\n", check.Entries.size());
  devidu::CCheckOnBootDlg prompt;
  constexpr int kAnsweredYes = 6;
  if (prompt.DoModal() != kAnsweredYes) {
    devidu::ui::SetBackend(nullptr);
    return 1;
  }
  check.StartUpdate(&engine, nullptr);
  devidu::ui::SetBackend(nullptr);
  // What the window did, typed: no status text to compare.
  const devidu::UpdateResult& update = check.LastUpdateResult();
  for (std::size_t i = 0; i < update.Entries.size(); ++i) {
    const devidu::EntryResult& entry = update.Entries[i];
    if (entry.Outcome == devidu::EntryOutcome::Failed)
      std::printf("entry %zu failed: message %d (%s)\n", i, entry.MessageId, entry.Cause.c_str());
  }
  std::printf("update %s\n", devidu::UpdateResult::Name(update.Outcome));
  return update.Outcome == devidu::UpdateOutcome::Completed ? 0 : 3;
}
