// The dialog framework on the headless back end: message texts, web
// addresses, and a driver playing the user in a modal loop.
#include <gtest/gtest.h>
#include <signal.h>

#include "devidu/platform/Diagnostics.h"
#include "devidu/platform/Interruption.h"
#include "devidu/platform/Text.h"
#include "devidu/res/ModuleResources.h"
#include "devidu/ui/Backend.h"
#include "devidu/ui/Dialog.h"
#include "devidu/ui/FileDialog.h"
#include "devidu/ui/HeadlessBackend.h"
#include "devidu/ui/MessageBox.h"
#include "devidu/ui/MessageBoxFeedback.h"
#include "devidu/ui/WebAddress.h"

namespace devidu::ui {
namespace {

// Arguments fill the directives in order from one string list, so "%s/%d" with {"1", "2"} gives
// "1/2"; "%%" becomes one percent sign, a directive with no argument left becomes empty, and a
// lone trailing percent stays as it is.
TEST(FormatMessageTextTest, ReplacesDirectivesInTurn) {
  struct Case {
    const char* format;
    std::vector<std::string> args;
    const char* expected;
  } cases[] = {
      {"plain", {}, "plain"},         {"a %s b", {"X"}, "a X b"},
      {"%s/%d", {"1", "2"}, "1/2"},   {"100%% %s", {"done"}, "100% done"},
      {"missing %s", {}, "missing "}, {"trailing %", {}, "trailing %"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(FormatMessageText(c.format, c.args), c.expected);
  }
}

// The trailing period and the closing parenthesis are left out of a match, a scheme glued to a
// preceding letter ("xhttp") is not matched, and a bare scheme with nothing after it yields
// nothing.
TEST(WebAddressTest, FindsAddressesAsUtf16Ranges) {
  struct Case {
    std::string text;
    std::vector<std::string> expected;
  } cases[] = {
      {"no links here", {}},
      {"see https://a.example/x.", {"https://a.example/x"}},
      {"最新は http://b.example/ から", {"http://b.example/"}},
      {"mailto:me@c.example, www.d.example", {"mailto:me@c.example", "www.d.example"}},
      {"(ftp://e.example)", {"ftp://e.example"}},
      {"xhttp://f.example", {}},
      {"http://", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::u16string text = platform::Utf8ToUtf16(c.text);
    std::vector<std::string> found;
    // r.max is exclusive, so the length of the cut is max - min.
    for (CharRange r : FindWebAddresses(text)) {
      found.push_back(platform::Utf16ToUtf8(
          text.substr(static_cast<std::size_t>(r.min), static_cast<std::size_t>(r.max - r.min))));
    }
    EXPECT_EQ(found, c.expected);
  }
}

// Refused addresses must not reach the back end: afterwards OpenedUrls holds only the three
// accepted ones, in case order, and "HTTPS" shows that the scheme check ignores case.
TEST(WebAddressTest, OpensOnlyWebAndMailAddresses) {
  struct Case {
    const char* address;
    bool openable;
  } cases[] = {
      {"http://a.example/", true},   {"HTTPS://a.example/", true}, {"mailto:x@a.example", true},
      {"file:///etc/passwd", false}, {"ftp://a.example/", false},  {"javascript:alert(1)", false},
      {"www.a.example", false},      {"https://", false},          {"", false},
  };
  HeadlessBackend backend;
  SetBackend(&backend);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(IsOpenableWebAddress(c.address), c.openable);
    EXPECT_EQ(OpenWebAddress(c.address), c.openable);
  }
  EXPECT_EQ(
      backend.OpenedUrls(),
      (std::vector<std::string>{"http://a.example/", "HTTPS://a.example/", "mailto:x@a.example"}));
  // The back end is a local object, so the global pointer is cleared before it goes out of scope.
  SetBackend(nullptr);
}

// Only absolute paths open; each UTF-8 byte that needs it is percent-encoded, so the space becomes
// %20, each katakana becomes three escapes, and the '#' in the file name becomes %23, leaving the
// separately given fragment as the only one after the real '#'.
TEST(WebAddressTest, LocalPagesOpenAsFileUrls) {
  struct Case {
    const char* path;
    const char* fragment;
    const char* url;  // null: refused
  } cases[] = {
      {"/usr/share/doc/devidu/help/index.html", "", "file:///usr/share/doc/devidu/help/index.html"},
      {"/home/a b/ヘルプ#1.html", "settings",
       "file:///home/a%20b/%E3%83%98%E3%83%AB%E3%83%97%231.html#settings"},
      {"relative/index.html", "", nullptr},
      {"", "", nullptr},
  };
  HeadlessBackend backend;
  SetBackend(&backend);
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Refused cases add nothing to `expected`, so the final comparison also proves they opened no
    // URL.
    EXPECT_EQ(OpenLocalPage(c.path, c.fragment), c.url != nullptr);
    if (c.url) expected.push_back(c.url);
  }
  EXPECT_EQ(backend.OpenedUrls(), expected);
  SetBackend(nullptr);
}

// A dialog of the network settings template with a recorded command.
class SettingsLikeDialog : public Dialog {
 public:
  SettingsLikeDialog() : Dialog(30101) {
    // The handler only counts, so the driver test can check that the command ran exactly once.
    MapClicked(31000, [this] { ++proxyClicks; });
  }
  int proxyClicks = 0;
  bool initialised = false;

 protected:
  // Runs when the window is created, before any modal driver; the driver test checks both the flag
  // and this text to prove that order.
  bool OnInitDialog() override {
    initialised = true;
    SetItemText(31002, "proxy.example");
    return true;
  }
};

class HeadlessDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Dialogs are built from the module's templates and strings, so these are installed before
    // each test; TearDown clears the back end so that no later test sees this fixture's destroyed
    // object.
    res::InstallResources();
    SetBackend(&backend);
  }
  void TearDown() override { SetBackend(nullptr); }
  HeadlessBackend backend;
};

TEST_F(HeadlessDialogTest, DriverRunsAfterInitAndEndsTheModalLoop) {
  SettingsLikeDialog dialog;
  // The driver runs inside DoModal after OnInitDialog: focus starts on the first tab stop 31000, a
  // click on that auto check box toggles it before the mapped command runs, a click on id 1 ends
  // the loop with kIdOk, and after that a click on id 2 is refused.
  backend.SetModalDriver([&](HeadlessWindow& w) {
    EXPECT_TRUE(dialog.initialised);
    EXPECT_EQ(w.Text(31002), "proxy.example");
    EXPECT_EQ(w.FocusId(), 31000);  // first tab stop
    EXPECT_TRUE(w.Click(31000));
    EXPECT_TRUE(w.IsChecked(31000));  // auto check box toggled before the command
    EXPECT_TRUE(w.Click(1));          // OK ends the dialog
    EXPECT_FALSE(w.Click(2));         // nothing reacts after the end
  });
  EXPECT_EQ(dialog.DoModal(), kIdOk);
  EXPECT_EQ(dialog.proxyClicks, 1);
  // Once DoModal has returned, the window is gone.
  EXPECT_EQ(dialog.Window(), nullptr);
}

TEST_F(HeadlessDialogTest, DriverReturningClosesAsTheCloseBox) {
  SettingsLikeDialog dialog;
  // No driver is set here, and DoModal still returns kIdCancel, the close box's result.
  EXPECT_EQ(dialog.DoModal(), kIdCancel);
}

// Escape and the close box are the id-2 button's equivalents: they do
// nothing while that button is disabled, and end the dialog otherwise
// (also in a dialog without one, such as the prompts).
TEST_F(HeadlessDialogTest, CloseRequestsFollowTheCloseButton) {
  struct Case {
    int templateId;
    bool disableCloseButton;
    bool ends;
  } cases[] = {{30102, false, true},
               {30102, true, false},
               {30101, true, false},
               {30103, false, true},
               {30104, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateId);
    Dialog dialog(c.templateId);
    ASSERT_TRUE(dialog.Create());
    // The id-2 button is enabled or disabled before Close(), so IsEnded shows whether the close
    // request went through; template 30101 with the button disabled stays open, while 30103 and
    // 30104 end on close.
    dialog.EnableItem(kIdCancel, !c.disableCloseButton);
    auto& window = dynamic_cast<HeadlessWindow&>(*dialog.Window());
    window.Close();
    EXPECT_EQ(window.IsEnded(), c.ends);
    // After a refused close, re-enabling the button and closing again must end the window, so the
    // refusal follows the button's current state and is not remembered.
    if (c.disableCloseButton) {
      dialog.EnableItem(kIdCancel, true);  // the run is over
      window.Close();
      EXPECT_TRUE(window.IsEnded());
    }
    dialog.DestroyWindow();
  }
}

TEST_F(HeadlessDialogTest, RadioGroupsAndDisabledControls) {
  SettingsLikeDialog dialog;
  backend.SetModalDriver([](HeadlessWindow& w) {
    // Clicking 30037 after 30036 unchecks 30036, so the two form one radio group; a disabled check
    // box then neither reacts to a click nor changes its check state.
    w.Click(30036);
    w.Click(30037);
    EXPECT_FALSE(w.IsChecked(30036));
    EXPECT_TRUE(w.IsChecked(30037));
    w.SetEnabled(31000, false);
    EXPECT_FALSE(w.Click(31000));
    EXPECT_FALSE(w.IsChecked(31000));
  });
  dialog.DoModal();
}

TEST_F(HeadlessDialogTest, CheckListRowsRefuseTheUserWhenDisabled) {
  Dialog dialog(30102);
  ASSERT_TRUE(dialog.Create());
  auto& w = static_cast<HeadlessWindow&>(*dialog.Window());
  // ListAddString returns the new row's index, 0 then 1.
  EXPECT_EQ(w.ListAddString(30009, "row 0"), 0);
  EXPECT_EQ(w.ListAddString(30009, "row 1"), 1);
  w.ListEnableRow(30009, 1, false);
  // TickRow acts as the user and is refused on a disabled row and on an index past the end (2 with
  // two rows), while ListSetCheck acts as the program and changes the disabled row anyway.
  EXPECT_TRUE(w.TickRow(30009, 0));
  EXPECT_FALSE(w.TickRow(30009, 1));
  EXPECT_EQ(w.ListCheck(30009, 0), 1);
  EXPECT_EQ(w.ListCheck(30009, 1), 0);
  w.ListSetCheck(30009, 1, 1);  // the program may still tick it
  EXPECT_EQ(w.ListCheck(30009, 1), 1);
  EXPECT_FALSE(w.TickRow(30009, 2));
}

TEST_F(HeadlessDialogTest, MessageBoxesAreRecordedAndAnswered) {
  // Only the first box has a queued answer; the second gets Ok, the back end's agreeing answer
  // when nothing is queued.
  backend.QueueAnswer(Answer::Cancel);
  EXPECT_EQ(MessageBoxForId(30156, Icon::Information, Buttons::OkCancel, {"/data/comet.eld"}),
            Answer::Cancel);
  EXPECT_EQ(MessageBoxForText("free text", Icon::Exclamation, Buttons::Ok), Answer::Ok);
  ASSERT_EQ(backend.MessageBoxes().size(), 2u);
  const auto& first = backend.MessageBoxes()[0].request;
  EXPECT_EQ(first.stringId, 30156);
  // String 30156 is followed by its argument, the path, on a new line; a box from free text
  // records string id 0.
  EXPECT_EQ(first.text, "次の軌道要素ファイルを更新します。\n/data/comet.eld");
  EXPECT_EQ(first.icon, Icon::Information);
  EXPECT_EQ(first.buttons, Buttons::OkCancel);
  EXPECT_EQ(first.title, "Celvaro");
  EXPECT_EQ(backend.MessageBoxes()[1].request.stringId, 0);
}

// A failure box (OK only, not information) carries the causes reported
// since the previous box, then the log's path; questions, information and
// a failure without causes carry nothing, and every box starts the causes
// afresh.
TEST_F(HeadlessDialogTest, FailureBoxesCarryTheirCausesAndTheLog) {
  const std::string log = "/state/Kestrelle/devidu.log";
  const struct {
    const char* name;
    std::vector<std::string> causes;
    Icon icon;
    Buttons buttons;
    std::string logPath;
    std::vector<std::string> details;
  } cases[] = {
      {"failure", {"GET http://a/", "connect a:80: Connection refused"}, Icon::Exclamation,
       Buttons::Ok, log, {"GET http://a/", "connect a:80: Connection refused", "log: " + log}},
      {"failure without icon", {"open /x: No such file"}, Icon::None, Buttons::Ok, log,
       {"open /x: No such file", "log: " + log}},
      {"no log named", {"open /x: No such file"}, Icon::Exclamation, Buttons::Ok, "",
       {"open /x: No such file"}},
      {"failure without causes", {}, Icon::Exclamation, Buttons::Ok, log, {}},
      {"information", {"GET http://a/"}, Icon::Information, Buttons::Ok, log, {}},
      {"question", {"GET http://a/"}, Icon::Warning, Buttons::YesNo, log, {}},
      {"ok or cancel", {"GET http://a/"}, Icon::Exclamation, Buttons::OkCancel, log, {}},
  };
  MessageBoxFeedback feedback;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Diagnose lines gather as causes between boxes; ClearRecords only empties the back end's
    // record of boxes, so causes given before it still reach the next box.
    MessageBoxFeedback::SetLogPath(c.logPath);
    for (const std::string& line : c.causes) platform::Diagnose(line);
    backend.ClearRecords();
    // Of the two boxes, the one from an id takes the causes and the free-text one finds none left;
    // the log line is added only when a log path is set, and only to an Ok-only box with a
    // non-information icon that has at least one cause.
    feedback.ShowMessage(30177, c.icon, c.buttons);
    feedback.ShowText("text", c.icon, c.buttons);
    ASSERT_EQ(backend.MessageBoxes().size(), 2u);
    EXPECT_EQ(backend.MessageBoxes()[0].request.details, c.details);
    // The first box took the causes.
    EXPECT_EQ(backend.MessageBoxes()[1].request.details, std::vector<std::string>{});
  }
  platform::Diagnose("before the restart");
  // RestartCauses drops "before the restart", so the last box carries only "after it" and the log
  // path still set by the last case.
  feedback.RestartCauses();
  platform::Diagnose("after it");
  feedback.ShowText("text", Icon::Exclamation, Buttons::Ok);
  // The log path is set through the class rather than the feedback object, so it is reset before
  // the test ends.
  MessageBoxFeedback::SetLogPath("");
  EXPECT_EQ(backend.MessageBoxes().back().request.details,
            (std::vector<std::string>{"after it", "log: " + log}));
}

// Once the run is interrupted nobody is asked anything: nothing is shown,
// notices count as read and questions as declined, where the back end
// would have agreed (Ok, Yes).
TEST_F(HeadlessDialogTest, AnInterruptedRunShowsNoMessageBox) {
  const struct {
    Buttons buttons;
    Answer answer;
  } cases[] = {{Buttons::Ok, Answer::Ok},
               {Buttons::OkCancel, Answer::Cancel},
               {Buttons::YesNo, Answer::No}};
  // While an interruption is requested, each box returns the declining answer for its buttons
  // without reaching the back end: Ok for Ok only, Cancel for OkCancel, No for YesNo.
  platform::RequestInterruption(SIGTERM);
  for (const auto& c : cases) {
    EXPECT_EQ(MessageBoxForId(30156, Icon::Information, c.buttons), c.answer);
    EXPECT_EQ(MessageBoxForText("free text", Icon::Information, c.buttons), c.answer);
  }
  platform::ResetInterruption();
  // After ResetInterruption nothing was recorded, and the next YesNo box is shown again and gets
  // the default Yes.
  EXPECT_TRUE(backend.MessageBoxes().empty());
  EXPECT_EQ(MessageBoxForText("free text", Icon::Information, Buttons::YesNo), Answer::Yes);
  EXPECT_EQ(backend.MessageBoxes().size(), 1u);
}

TEST_F(HeadlessDialogTest, FileDialogTakesQueuedAnswers) {
  // The queued path answers the first file dialog; the second finds nothing queued and is
  // cancelled, yet both requests are recorded and the first keeps its start folder.
  backend.QueueFileAnswer(std::string("/tmp/update.ini"));
  FileDialog chosen(OpenFileRequest{"ini", "*.ini", "更新ファイル(*.ini)|*.ini|", "/tmp"});
  EXPECT_EQ(chosen.DoModal(), kIdOk);
  EXPECT_EQ(chosen.GetPathName(), "/tmp/update.ini");
  FileDialog cancelled(OpenFileRequest{});
  EXPECT_EQ(cancelled.DoModal(), kIdCancel);
  ASSERT_EQ(backend.FileRequests().size(), 2u);
  EXPECT_EQ(backend.FileRequests()[0].startFolder, "/tmp");
}

TEST_F(HeadlessDialogTest, BaseUnitsAndPlacesInPixels) {
  Dialog dialog(30102);
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.DialogBaseUnits().x, 8);
  // Integer division: 238 / 8 gives 29.
  EXPECT_EQ(238 / dialog.DialogBaseUnits().x, 29);
  // 24,63 197×8 in dialog units at 8×16 base units.
  EXPECT_EQ(dialog.Window()->ControlRect(30011), (Rect{48, 126, 442, 142}));
  // Width counts 8 pixels per narrow character and 16 per wide one: "ab更新" is 48.
  EXPECT_EQ(dialog.Window()->TextWidth(30011, "ab更新"), 8 + 8 + 16 + 16);
}

}  // namespace
}  // namespace devidu::ui
