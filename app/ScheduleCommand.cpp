// devidu schedule on|off|status: the daily start-up check as a systemd user
// timer. The package installs devidu-check.timer and devidu-check.service
// (data/) in the user unit folder, not enabled; this command enables,
// disables and reads the timer through `systemctl --user`, so the
// service manager stays the one owner of its state.
//
//   on      systemctl --user enable --now devidu-check.timer
//   off     systemctl --user disable --now devidu-check.timer
//   status  "schedule: on|off", "next run: ..." and "last check: ..." (the
//           record of CheckRecord.h); exit 3 when systemctl cannot answer,
//           after printing the last check.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/CheckRecord.h"
#include "app/Commands.h"
#include "app/Console.h"
#include "app/DiagnosticLog.h"
#include "app/ExitCode.h"

namespace devidu::app {
namespace {

constexpr const char* kTimer = "devidu-check.timer";

struct ProgramResult {
  int ExitCode = -1;  // -1: it could not be started or ended by a signal
  std::string Output;
  std::string Error;  // why it could not be started
};

// Runs `args` (looked up in PATH) to its end; its stdout is captured when
// `capture` is set, its stderr goes to ours, so systemctl's own complaint
// reaches the user.
ProgramResult RunProgram(const std::vector<std::string>& args, bool capture) {
  ProgramResult result;
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& arg : copy) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int pipeFds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  if (capture) {
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
      result.Error = std::strerror(errno);
      ::posix_spawn_file_actions_destroy(&actions);
      return result;
    }
    ::posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  }
  pid_t child = -1;
  const int error = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (capture) ::close(pipeFds[1]);
  if (error != 0) {
    if (capture) ::close(pipeFds[0]);
    result.Error = std::strerror(error);
    return result;
  }
  if (capture) {
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
      if (got > 0) {
        result.Output.append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        break;
      }
    }
    ::close(pipeFds[0]);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.ExitCode = WEXITSTATUS(status);
  return result;
}

std::string CommandText(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
  return text;
}

// Runs systemctl; on failure says so on stderr and returns false.
bool Systemctl(const std::vector<std::string>& args, std::string* output = nullptr) {
  const ProgramResult result = RunProgram(args, output != nullptr);
  if (result.ExitCode == 0) {
    if (output != nullptr) *output = result.Output;
    return true;
  }
  std::string why = !result.Error.empty()          ? "could not run it: " + result.Error
                    : result.ExitCode < 0          ? "it was killed"
                                                   : "exit " + std::to_string(result.ExitCode);
  PrintError("devidu: " + CommandText(args) + " failed (" + why + ")");
  LogLine(CommandText(args) + " failed (" + why + ")");
  return false;
}

// "KEY=VALUE" lines of systemctl show.
std::map<std::string, std::string> Properties(const std::string& text) {
  std::map<std::string, std::string> properties;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) properties[line.substr(0, equals)] = line.substr(equals + 1);
    start = end + 1;
  }
  return properties;
}

void PrintLastCheckLine() {
  const std::optional<CheckRecord> record = ReadCheckRecord();
  PrintResult("last check: " + (record ? DescribeCheckRecord(*record) : std::string("none recorded")));
}

int PrintStatus() {
  std::string output;
  const bool asked = Systemctl({"systemctl", "--user", "show", kTimer,
                                "--property=LoadState,UnitFileState,ActiveState,"
                                "NextElapseUSecRealtime"},
                               &output);
  if (!asked) {
    PrintResult("schedule: unknown (systemctl --user did not answer)");
    PrintLastCheckLine();
    return kExitFailed;
  }
  std::map<std::string, std::string> timer = Properties(output);
  if (timer["LoadState"] == "not-found") {
    PrintResult(std::string("schedule: not installed (no ") + kTimer + ")");
    PrintLastCheckLine();
    return kExitFailed;
  }
  const bool enabled = timer["UnitFileState"] == "enabled";
  const bool active = timer["ActiveState"] == "active";
  std::string state = enabled && active ? "on"
                      : enabled         ? "on (enabled, not running until the next login)"
                      : active          ? "on until logout (running, not enabled)"
                                        : "off";
  PrintResult("schedule: " + state);
  const std::string next = timer["NextElapseUSecRealtime"];
  PrintResult("next run: " + (active && !next.empty() && next != "n/a" ? next : std::string("-")));
  PrintLastCheckLine();
  return kExitDone;
}

}  // namespace

int RunSchedule(const ScheduleOptions& options) {
  switch (options.What) {
    case ScheduleOptions::Action::On:
      if (!Systemctl({"systemctl", "--user", "enable", "--now", kTimer})) return kExitFailed;
      LogLine("schedule: on");
      return PrintStatus();
    case ScheduleOptions::Action::Off:
      if (!Systemctl({"systemctl", "--user", "disable", "--now", kTimer})) return kExitFailed;
      LogLine("schedule: off");
      return PrintStatus();
    case ScheduleOptions::Action::Status:
      return PrintStatus();
  }
  return kExitUsage;
}

}  // namespace devidu::app
