// devidu schedule on|off|status drives the user timer through
// `systemctl --user`. A stand-in systemctl early in PATH records the
// arguments and answers `show` as systemd 252 does; the last case runs the
// real systemctl, which finds no user manager in the sandbox.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "devidu/host/CRegistry.h"
#include "devidu/platform/Files.h"
#include "tests/support/DeviduCommandTest.h"

namespace devidu {
namespace {

constexpr const char* kShowEnabled =
    "LoadState=loaded\nUnitFileState=enabled\nActiveState=active\n"
    "NextElapseUSecRealtime=Mon 2026-12-14 03:12:41 UTC\n";
// An empty NextElapseUSecRealtime is shown as "next run: -".
constexpr const char* kShowDisabled =
    "LoadState=loaded\nUnitFileState=disabled\nActiveState=inactive\nNextElapseUSecRealtime=\n";

// PATH is saved in SetUp and restored in TearDown, so the folder that StandInSystemctl puts first
// does not reach later tests.
class ScheduleTest : public test::DeviduCommandTest {
 protected:
  void SetUp() override {
    DeviduCommandTest::SetUp();
    // StandInSystemctl builds PATH from this saved value rather than from the current PATH, so
    // calling it repeatedly inside a loop does not stack the bin folder again and again.
    savedPath_ = std::getenv("PATH");
  }
  void TearDown() override { ::setenv("PATH", savedPath_.c_str(), 1); }

  // Puts a systemctl first in PATH that appends its arguments to
  // calls.txt, prints `show` for "show" and exits `code` (after a line on
  // stderr, as systemctl complains).
  void StandInSystemctl(const std::string& show, int code = 0) {
    // show.txt is rewritten on every call, so a later call changes the answer while the same
    // script keeps running.
    home.WriteFile("bin/show.txt", show);
    // "$*" joins the arguments with spaces, so "--user show devidu-check.timer --property=..."
    // matches *' show '*; with a nonzero code, every call fails before the case is reached, show
    // included.
    const std::string script = home.WriteFile(
        "bin/systemctl",
        "#!/bin/sh\n"
        "printf '%s\\n' \"$*\" >> '" + home.Path("bin/calls.txt") + "'\n"
        "[ " + std::to_string(code) + " -ne 0 ] && { echo 'Failed to connect to bus: No medium found' >&2; exit " +
            std::to_string(code) + "; }\n"
        "case \"$*\" in *' show '*) cat '" + home.Path("bin/show.txt") + "' ;; esac\n"
        "exit 0\n");
    ::chmod(script.c_str(), 0755);
    ::setenv("PATH", (home.Path("bin") + ":" + savedPath_).c_str(), 1);
  }
  std::string Calls() {
    // This is empty when the script has not been called since calls.txt was last removed.
    return platform::ReadFileBytes(home.Path("bin/calls.txt")).value_or("");
  }

  std::string savedPath_;
};

// After each action devidu asks for the four properties, so on and off record two calls and status
// only this one.
constexpr const char* kShowCall =
    "--user show devidu-check.timer "
    "--property=LoadState,UnitFileState,ActiveState,NextElapseUSecRealtime\n";

TEST_F(ScheduleTest, OnAndOffEnableAndDisableTheTimerAndShowTheResult) {
  struct Case {
    const char* action;
    const char* show;
    const char* calls;
    const char* output;
  } cases[] = {
      {"on", kShowEnabled, "--user enable --now devidu-check.timer\n",
       "schedule: on\nnext run: Mon 2026-12-14 03:12:41 UTC\nlast check: none recorded\n"},
      {"off", kShowDisabled, "--user disable --now devidu-check.timer\n",
       "schedule: off\nnext run: -\nlast check: none recorded\n"},
      {"status", kShowEnabled, "",
       "schedule: on\nnext run: Mon 2026-12-14 03:12:41 UTC\nlast check: none recorded\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // The script only appends, so the old file is removed to make Calls() see just this case's
    // calls.
    platform::RemoveFile(home.Path("bin/calls.txt"));
    StandInSystemctl(c.show);
    const test::RunResult result = Run({"schedule", c.action});
    EXPECT_EQ(result.ExitCode, 0) << result.Errors;
    EXPECT_EQ(Calls(), std::string(c.calls) + kShowCall);
    EXPECT_EQ(result.Output, c.output);
  }
}

TEST_F(ScheduleTest, StatusShowsTheLastCheckBesideTheNextRun) {
  // Result "newer" with NewerItems 3 is printed as "newer data: 3 items".
  CRegistry::Write("LastCheck", "Result", "newer");
  CRegistry::Write("LastCheck", "NewerItems", "3");
  CRegistry::Write("LastCheck", "Time", "2026-12-13T07:30:00Z");
  StandInSystemctl(kShowEnabled);
  ::setenv("TZ", "UTC0", 1);
  // TZ=UTC0 makes the stored time print unchanged as 07:30:00 UTC, whatever zone the machine is
  // in.
  const test::RunResult result = Run({"schedule", "status"});
  ::unsetenv("TZ");
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Output,
            "schedule: on\nnext run: Mon 2026-12-14 03:12:41 UTC\n"
            "last check: 2026-12-13 07:30:00 UTC: newer data: 3 items\n");
}

TEST_F(ScheduleTest, AFailingSystemctlIsAFailure) {
  StandInSystemctl(kShowEnabled, 1);
  // With exit code 1 the action fails: nothing goes to stdout, systemctl's own stderr line passes
  // through, and devidu adds its own line with the exit code.
  const test::RunResult on = Run({"schedule", "on"});
  EXPECT_EQ(on.ExitCode, 3);
  EXPECT_EQ(on.Output, "");
  EXPECT_TRUE(Contains(on.Errors, "No medium found")) << "systemctl's own complaint is shown";
  EXPECT_TRUE(Contains(on.Errors,
                       "devidu: systemctl --user enable --now devidu-check.timer failed (exit 1)"))
      << on.Errors;

  // When show fails, status still exits 3 and prints "unknown", but it still prints the last
  // check.
  const test::RunResult status = Run({"schedule", "status"});
  EXPECT_EQ(status.ExitCode, 3);
  EXPECT_EQ(status.Output, "schedule: unknown (systemctl --user did not answer)\n"
                           "last check: none recorded\n");

  // The script now succeeds but reports that the unit is not found.
  StandInSystemctl("LoadState=not-found\nUnitFileState=\nActiveState=inactive\n");
  const test::RunResult missing = Run({"schedule", "status"});
  EXPECT_EQ(missing.ExitCode, 3);
  EXPECT_TRUE(missing.Output.starts_with("schedule: not installed (no devidu-check.timer)\n"))
      << missing.Output;
}

// This test never calls StandInSystemctl, so PATH finds the real systemctl.
TEST_F(ScheduleTest, WithoutAUserManagerStatusSaysSoAndStillShowsTheLastCheck) {
  // The sandbox's runtime folder has no user manager and no bus.
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string savedBus = bus != nullptr ? bus : "";
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  CRegistry::Write("LastCheck", "Result", "nothing-newer");
  CRegistry::Write("LastCheck", "Time", "2026-12-13T07:30:00Z");
  const test::RunResult status = Run({"schedule", "status"});
  // The bus address is restored right after the run, before any expectation is checked.
  if (bus != nullptr) ::setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.c_str(), 1);
  EXPECT_EQ(status.ExitCode, 3);
  EXPECT_TRUE(Contains(status.Errors, "devidu: systemctl --user show devidu-check.timer")) << status.Errors;
  // The stored Result "nothing-newer" is printed as "nothing newer".
  EXPECT_TRUE(status.Output.ends_with(": nothing newer\n")) << status.Output;
}

TEST_F(ScheduleTest, TheActionIsRequiredAndChecked) {
  // A missing or unknown action exits 2, apart from the 3 that the failures above give.
  EXPECT_EQ(Run({"schedule"}).ExitCode, 2);
  EXPECT_EQ(Run({"schedule", "sometimes"}).ExitCode, 2);
}

}  // namespace
}  // namespace devidu
