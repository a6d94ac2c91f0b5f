// devidu check --notify on a private session bus (ctest runs this program
// under dbus-run-session) with tests/notify/NotificationRecorder as the
// notification service: newer data give exactly one notification with its
// action, the action opens the data update window, nothing newer and a
// failed check give none, and without a bus or a service the check still
// runs, keeps its exit code and says on stderr that it could not notify.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "devidu/catalogue/Freshness.h"
#include "devidu/platform/Files.h"
#include "tests/support/CheckCatalogues.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DeviduCommandTest.h"
#include "tests/support/LoopbackServer.h"

namespace devidu {
namespace {

using test::AnswerWith;
using test::CheckCatalogue;
using test::LoopbackServer;

// The fields of one Notify call in the recorder's log.
struct NotifyCall {
  std::string App, Replaces, Icon, Summary, Body, Actions, DesktopEntry, Expire;
};

// Sets or unsets an environment variable for one test.
class EnvironmentChange {
 public:
  EnvironmentChange(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvironmentChange() {
    if (saved_) {
      ::setenv(name_, saved_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

class NotifyTest : public test::DeviduCommandTest {
 protected:
  void SetUp() override {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr)
      GTEST_SKIP() << "needs a private session bus: run it with ctest (dbus-run-session)";
    DeviduCommandTest::SetUp();
  }
  void TearDown() override { StopRecorder(); }

  // Starts the recording service and waits until it owns its name.
  void StartRecorder(const std::string& behaviour) {
    const std::string ready = home.Path("recorder.ready");
    recorder_ = std::make_unique<test::ChildProcess>(
        std::vector<std::string>{NOTIFICATION_RECORDER, home.Path("notify.log"), ready, behaviour},
        home.Path("recorder.out"));
    for (int i = 0; i < 200 && !platform::FileExists(ready); ++i) {
      ASSERT_FALSE(recorder_->Ended()) << recorder_->Output();
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_TRUE(platform::FileExists(ready)) << "the recorder did not take its name";
  }
  void StopRecorder() {
    if (!recorder_) return;
    recorder_->Kill(SIGTERM);
    recorder_->Wait();
    recorder_.reset();
    platform::RemoveFile(home.Path("recorder.ready"));
  }
  // Every line the recorder logged.
  std::vector<std::vector<std::string>> Calls() {
    std::vector<std::vector<std::string>> calls;
    std::istringstream log(platform::ReadFileBytes(home.Path("notify.log")).value_or(""));
    for (std::string line; std::getline(log, line);) {
      std::vector<std::string> fields;
      std::istringstream parts(line);
      for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
      calls.push_back(fields);
    }
    return calls;
  }
  std::vector<NotifyCall> NotifyCalls() {
    std::vector<NotifyCall> notifies;
    for (const auto& f : Calls())
      if (f.size() == 9 && f[0] == "Notify")
        notifies.push_back({f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]});
    return notifies;
  }
  std::string Log() {
    return platform::ReadFileBytes(home.StateHome() + "/Kestrelle/devidu.log").value_or("");
  }

  // The data update window must fail at once where a test makes the check
  // open it: no display.
  EnvironmentChange noX_{"DISPLAY", std::nullopt};
  EnvironmentChange noWayland_{"WAYLAND_DISPLAY", std::nullopt};
  EnvironmentChange noQpa_{"QT_QPA_PLATFORM", std::nullopt};
  std::unique_ptr<test::ChildProcess> recorder_;
};

TEST_F(NotifyTest, NewerDataGiveExactlyOneNotificationWithTheUpdateAction) {
  StartRecorder("close");
  LoopbackServer server({AnswerWith(CheckCatalogue(2))});
  const test::RunResult result = Run({"check", "--notify", "--url", server.Url("/update.ini")});
  StopRecorder();
  EXPECT_EQ(result.ExitCode, 0) << result.Errors;
  EXPECT_EQ(result.Output, "new data (0)\n");
  EXPECT_EQ(result.Errors, "");
  const std::vector<NotifyCall> calls = NotifyCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].App, "Celvaro データ更新");
  EXPECT_EQ(calls[0].Replaces, "0");
  EXPECT_EQ(calls[0].Icon, "devidu");
  EXPECT_EQ(calls[0].Summary, "新しい天体データがあります");
  EXPECT_EQ(calls[0].Body, "更新できるデータが 2 件あります。");
  EXPECT_EQ(calls[0].Actions, "update|更新");
  EXPECT_EQ(calls[0].DesktopEntry, "com.example.devidu");
  EXPECT_EQ(calls[0].Expire, "-1");
  // The user closed it: nothing to take back, no window opened.
  EXPECT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Log().find("opened the data update window"), std::string::npos);
}

TEST_F(NotifyTest, TheUpdateActionOpensTheDataUpdateWindow) {
  StartRecorder("invoke:update");
  LoopbackServer server({AnswerWith(CheckCatalogue(1))});
  const test::RunResult result = Run({"check", "--notify", "--url", server.Url("/update.ini")});
  StopRecorder();
  EXPECT_EQ(result.ExitCode, 0) << "the check's code, not the window's";
  EXPECT_EQ(NotifyCalls().size(), 1u);
  EXPECT_EQ(NotifyCalls().at(0).Body, "更新できるデータが 1 件あります。");
  // `devidu gui` ran, as a child, and said it has no display here.
  EXPECT_TRUE(Contains(result.Errors, "devidu: no display")) << result.Errors;
  EXPECT_TRUE(Contains(Log(), "notification: 更新 chosen; opened the data update window"));
}

TEST_F(NotifyTest, AServiceWithoutActionsIsNotWaitedFor) {
  // Such a service never says that an action was chosen; the check ends
  // at once instead of waiting for the whole bound.
  StartRecorder("no-actions");
  LoopbackServer server({AnswerWith(CheckCatalogue(1))});
  const auto start = std::chrono::steady_clock::now();
  const test::RunResult result = Run({"check", "--notify", "--url", server.Url("/update.ini")});
  const auto took = std::chrono::steady_clock::now() - start;
  StopRecorder();
  EXPECT_EQ(result.ExitCode, 0) << result.Errors;
  EXPECT_EQ(NotifyCalls().size(), 1u);
  EXPECT_LT(took, std::chrono::seconds(60)) << "it waited for an answer that cannot come";
}

TEST_F(NotifyTest, NothingNewerAndFailedChecksNotifyNobody) {
  ASSERT_TRUE(WriteInstalledDate("NOVA1", test::CheckEntryFile(1), "20261201"));
  LoopbackServer server({AnswerWith(CheckCatalogue(1)),
                         AnswerWith("<html>gone</html>", "404 Not Found")});
  struct Case {
    const char* what;
    std::string url;
    int exitCode;
    const char* logged;
  } cases[] = {
      {"nothing newer", server.Url("/update.ini"), 1, "nothing newer"},
      {"404", server.Url("/update.ini"), 3, "check failed: message 30177"},
      {"no server", test::kUnreachableCatalogueUrl, 3, "check failed: connect 127.0.0.1:9"},
  };
  StartRecorder("close");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test::RunResult result = Run({"check", "--notify", "--url", c.url});
    EXPECT_EQ(result.ExitCode, c.exitCode);
    EXPECT_FALSE(Contains(result.Errors, "could not notify")) << result.Errors;
    EXPECT_TRUE(Contains(Log(), c.logged)) << Log();
  }
  StopRecorder();
  EXPECT_EQ(Calls().size(), 0u);
}

TEST_F(NotifyTest, WithoutABusOrAServiceTheCheckKeepsItsCodeAndSaysItCouldNotNotify) {
  LoopbackServer server({AnswerWith(CheckCatalogue(1)), AnswerWith(CheckCatalogue(1)),
                         AnswerWith(CheckCatalogue(1))});
  const std::string url = server.Url("/update.ini");
  {
    SCOPED_TRACE("a bus without a notification service");
    const test::RunResult result = Run({"check", "--notify", "--url", url});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Output, "new data (0)\n");
    EXPECT_EQ(result.Errors,
              "devidu: could not notify: no notification service on the session bus\n");
  }
  {
    SCOPED_TRACE("no session bus");
    EnvironmentChange noBus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    const test::RunResult result = Run({"check", "--notify", "--url", url});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Output, "new data (0)\n");
    EXPECT_TRUE(result.Errors.starts_with("devidu: could not notify: no session bus"))
        << result.Errors;
    EXPECT_TRUE(Contains(Log(), "could not notify: no session bus"));
  }
  {
    SCOPED_TRACE("no bus, and the check failed");
    EnvironmentChange noBus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    const test::RunResult result =
        Run({"check", "--notify", "--url", test::kUnreachableCatalogueUrl});
    EXPECT_EQ(result.ExitCode, 3);
    // Nothing to notify, so nothing to complain about (the failure's own
    // cause line is all stderr says).
    EXPECT_EQ(result.Errors.find("could not notify"), std::string::npos) << result.Errors;
  }
}

}  // namespace
}  // namespace devidu
