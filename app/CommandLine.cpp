/*
 * Builds the whole command line as a CLI11 tree, parses it once and runs the one command it names.
 * Each subcommand's callback, which CLI11 calls during parsing, only stores the body to run in
 * Parser::run, while the option values land in Parser's fields. RunCommandLine calls that body
 * after parsing succeeds, having first started diagnostics with the verbose flag and the command
 * path. Parse failures become a two-line usage error with kExitUsage, and a failed run that was
 * neither interrupted nor verbose ends with the first recorded cause.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/Console.h"
#include "app/DiagnosticLog.h"
#include "app/ExitCode.h"
#include "devidu/Version.h"
#include "devidu/host/RunControl.h"
#include "devidu/net/CatalogueSignature.h"
#include "devidu/platform/Diagnostics.h"
#include "devidu/platform/Text.h"

namespace devidu::app {
namespace {

constexpr const char* kFooter =
    "Exit codes (every command):\n"
    "  0    done: the update completed, the scan or check found newer data,\n"
    "       the updater answer was 200\n"
    "  1    nothing to do: nothing newer\n"
    "  2    usage error\n"
    "  3    failed: network, catalogue, file or install failure (also a run\n"
    "       where some items failed)\n"
    "  4    busy: another update run holds the update lock\n"
    "  130  interrupted by SIGINT; 143 by SIGTERM or SIGHUP\n"
    "\n"
    "Environment: XDG_DATA_HOME (installed data and the update lock),\n"
    "XDG_CONFIG_HOME (settings, trusted keys Kestrelle/trusted-keys/*.pub),\n"
    "XDG_CONFIG_DIRS (trusted keys for every user), XDG_STATE_HOME (the log\n"
    "Kestrelle/devidu.log), "
    "TMPDIR (downloads), SSL_CERT_FILE (trusted certificates).\n"
    "\n"
    "Run 'devidu help COMMAND' or 'devidu COMMAND --help' for one command.";

// Why `url` cannot be a server address, or an empty text when it can: an
// address is http:// or https:// (either case) with a host, and holds no
// blank or control character and no user name or password (the module
// sends no credentials, and they would end up in the log).
std::string UrlProblem(const std::string& url) {
  // Bytes are compared as unsigned, so bytes of 0x80 and above pass this test; space (0x20),
  // everything below it and DEL are refused before the scheme is looked at.
  for (const char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
      return "an address holds no blanks or control characters";
  const std::string lower = platform::ToLowerAscii(url);
  const std::size_t schemeEnd = lower.starts_with("http://")    ? 7
                                : lower.starts_with("https://") ? 8
                                                                : 0;
  if (schemeEnd == 0) return "not an http:// or https:// address";
  const std::string authority = url.substr(schemeEnd, url.find_first_of("/?#", schemeEnd) - schemeEnd);
  if (authority.find('@') != std::string::npos)
    return "an address with a user name or password is not accepted";
  if (authority.empty() || authority.front() == ':') return "the address names no host";
  return {};
}

// The check of every --url option; the address is named without any
// user information.
CLI::Validator ServerUrl() {
  return CLI::Validator(
      [](std::string& url) {
        // CLI11 takes an empty returned text as valid, so an acceptable address yields the empty
        // problem text itself.
        const std::string problem = UrlProblem(url);
        return problem.empty() ? problem : problem + ": " + platform::RedactUrl(url);
      },
      "URL");
}

// Options every command takes.
struct GlobalOptions {
  bool Verbose = false;
};

// Every command gets its own -v flag bound to the same field, so the flag takes effect whether it
// is given before or after the command name.
void AddGlobalOptions(CLI::App& command, GlobalOptions& global) {
  command.add_flag("-v,--verbose", global.Verbose,
                   "print the cause of every failure (URLs, answers, system errors) to stderr");
}

void AddSourceOptions(CLI::App& command, SourceOptions& source) {
  command.add_option("--file", source.File, "read the catalogue from this file (this run only)")
      ->type_name("PATH");
  command.add_option("--url", source.Url, "download the catalogue from this URL (this run only)")
      ->type_name("URL")
      ->check(ServerUrl());
  // Checked here rather than with CLI11's excludes(), which crowds the help.
  command.parse_complete_callback([&source] {
    // Runs once the command's own parsing is complete; the exception is a ParseError and so ends
    // as a usage error in RunCommandLine.
    if (!source.File.empty() && !source.Url.empty())
      throw CLI::ValidationError("--file", "--file and --url exclude each other");
  });
}

// Owns the CLI11 tree and every option value it fills. Its callbacks capture this, so a Parser
// must stay where it was built until parsing and the run are over.
struct Parser {
  CLI::App app{"Keeps the planetarium's astronomical data current.", "devidu"};
  GlobalOptions global;
  ScanOptions scan;
  UpdateOptions update;
  GuiOptions gui;
  CheckOptions check;
  ScheduleOptions schedule;
  std::string scheduleAction;
  UpdaterCheckOptions updaterCheck;
  CatalogueOptions catalogue;
  SettingsOptions settings;
  std::string helpTopic;
  // The command that runs once parsing is done.
  std::function<int()> run;

  // Every command made through Add gets its footer, the global options and a callback that only
  // records body in run; the body is called after parsing, so it sees every option of the line.
  CLI::App* Add(const char* name, const char* description, const char* details,
                std::function<int()> body) {
    CLI::App* command = app.add_subcommand(name, description);
    command->footer(details);
    AddGlobalOptions(*command, global);
    command->callback([this, body] { run = body; });
    return command;
  }

  Parser() {
    app.set_version_flag("--version", std::string("devidu ") + DEVIDU_VERSION_STRING,
                         "print the version and exit");
    AddGlobalOptions(app, global);
    // One command per run; a later command name is then an argument ("help
    // gui"), never a second command.
    app.require_subcommand(0, 1);

    CLI::App* scanCommand =
        Add("scan", "scan the catalogue for newer data",
            "Scans as the data update window does and lists every entry: \"[x] ROW\" ticked\n"
            "(newer), \"[ ] ROW\" not ticked, \"[-] ROW\" disabled, then \"status: TEXT\".\n"
            "Message boxes go to stderr as \"devidu: [ID] TEXT\".\n"
            "Exit 0 when something is newer, 1 when nothing is, 3 when the scan failed.",
            [this] { return RunScan(scan); });
    AddSourceOptions(*scanCommand, scan.Source);
    scanCommand->add_flag("--json", scan.Json, "print one JSON document instead of the rows");

    CLI::App* updateCommand =
        Add("update", "scan, then install what is newer",
            "Scans as \"scan\" does, then installs the ticked entries. Questions are answered\n"
            "yes with --yes, asked when stdin is a terminal, answered no otherwise.\n"
            "Exit 0 when the update completed, 1 when nothing was newer (or the question\n"
            "was answered no), 3 when the scan, the run or any item failed, 4 when another\n"
            "run holds the update lock.",
            [this] { return RunUpdate(update); });
    AddSourceOptions(*updateCommand, update.Source);
    updateCommand->add_flag("-y,--yes", update.Yes, "answer every question yes");
    updateCommand
        ->add_option("--engine-log", update.EngineLog, "log every engine command to this file")
        ->type_name("FILE");
    updateCommand->add_flag("--json", update.Json,
                            "print one JSON document (entries, outcomes, result) instead of rows");
    updateCommand->add_flag_callback(
        "--progress", [this] { update.Progress = true; },
        "show the progress line on stderr even when it is not a terminal");
    updateCommand->add_flag_callback(
        "--no-progress", [this] { update.Progress = false; }, "never show the progress line");

    CLI::App* guiCommand =
        Add("gui", "open the data update window",
            "Needs a display (DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM), except with\n"
            "--screenshot; exit 3 without one.",
            [this] { return RunGui(gui); });
    AddSourceOptions(*guiCommand, gui.Source);
    // Theme 1 is the light look and 0 the dark one.
    guiCommand->add_flag_callback(
        "--light", [this] { gui.Theme = 1; }, "light look (default)");
    guiCommand->add_flag_callback(
        "--dark", [this] { gui.Theme = 0; }, "dark look");
    guiCommand
        ->add_option("--screenshot", gui.Screenshot,
                     "draw the window as it first appears into this PNG and exit (offscreen: "
                     "no display needed; QT_SCALE_FACTOR applies)")
        ->type_name("FILE.png");

    Add("spacecraft-list", "rebuild the spacecraft list",
        "Rebuilds the list from the trajectory files on disk and prints its path.\n"
        "Exit 1 when there is no spacecraft folder.",
        [] { return RunSpacecraftList(); });

    CLI::App* checkCommand = Add(
        "check", "the start-up data check",
        "Prints \"new data (0)\", \"nothing new (1)\" or \"check failed (-1)\"; exit 0, 1 or 3.\n"
        "Every check records its time and result in the settings store (root 1, section\n"
        "LastCheck); --last prints it (exit 1 when no check was recorded).",
        [this] { return RunCheck(check); });
    checkCommand->add_option("--url", check.Url, "the catalogue URL (this run only)")
        ->type_name("URL")
        ->check(ServerUrl());
    checkCommand->add_flag("--prompt", check.Prompt,
                           "show the host's prompt after the check in a real window (needs a "
                           "display); after Yes the data update window opens");
    checkCommand->add_flag("--notify", check.Notify,
                           "when newer data are found, show a desktop notification whose action "
                           "opens the data update window (session D-Bus)");
    checkCommand->add_flag("--last", check.Last,
                           "print when the last check ran and what it found; no check is made");
    // Checked after parsing so that the flags are seen together: --prompt with --notify is
    // refused, and --last admits no other option of the check, not even --url.
    checkCommand->parse_complete_callback([this] {
      if (check.Prompt && check.Notify)
        throw CLI::ValidationError("--notify", "--prompt and --notify exclude each other");
      if (check.Last && (check.Prompt || check.Notify || !check.Url.empty()))
        throw CLI::ValidationError("--last", "--last takes no other option");
    });

    CLI::App* scheduleCommand =
        Add("schedule", "switch the daily check with a desktop notification on or off",
            "on: enable and start the systemd user timer devidu-check.timer, which runs the\n"
            "start-up check once a day at a random hour (one catalogue request) and shows a\n"
            "desktop notification when newer data are found; off: stop and disable it;\n"
            "status: whether it is on, its next run and what the last check found.\n"
            "Asks the user's service manager (systemctl); exit 3 when that fails.",
            [this] { return RunSchedule(schedule); });
    scheduleCommand->add_option("ACTION", scheduleAction, "on, off or status")
        ->required()
        ->check(CLI::IsMember({"on", "off", "status"}));
    // IsMember has already refused any other word, so the last branch is reached only by "status".
    scheduleCommand->parse_complete_callback([this] {
      schedule.What = scheduleAction == "on"    ? ScheduleOptions::Action::On
                      : scheduleAction == "off" ? ScheduleOptions::Action::Off
                                                : ScheduleOptions::Action::Status;
    });

    CLI::App* updaterCommand =
        Add("updater-check", "the updater release check",
            "Asks the updater URL (\"?ver=\" appended) and prints the address the server\n"
            "names, if any. Exit 0 when the answer was 200, else 3.",
            [this] { return RunUpdaterCheck(updaterCheck); });
    updaterCommand->add_option("--url", updaterCheck.Url, "the updater URL (this run only)")
        ->type_name("URL")
        ->check(ServerUrl());

    CLI::App* catalogueCommand =
        Add("catalogue", "list a catalogue file's entries, or seal it",
            "devidu catalogue PATH: one tab-separated line per entry: section, name, file,\n"
            "target path (or -), date number, installed date number, newer (1/0).\n"
            "devidu catalogue seal PATH: see 'devidu catalogue seal --help'.\n"
            "Exit 3 when the file is not a catalogue.",
            [this] { return RunCatalogue(catalogue); });
    catalogueCommand->add_option("PATH", catalogue.Path, "the catalogue file");
    // seal is added straight on catalogue, not through Add, so its footer and global options are
    // set by hand and its callback only marks Seal.
    CLI::App* sealCommand = catalogueCommand->add_subcommand(
        "seal", "rewrite SIZE and SHA256 of every entry from its data file");
    sealCommand->footer(
        "Each entry's DATA path is read relative to the catalogue's folder; its size and\n"
        "SHA-256 replace SIZE= and SHA256= (added where missing). No other\n"
        "byte changes: code page, line ends and order stay. Prints section, size and\n"
        "digest per entry. Sign the catalogue afterwards (minisign -S). Exit 3 when a\n"
        "data file is missing or the file is not a catalogue; nothing is written then.");
    AddGlobalOptions(*sealCommand, global);
    // CATALOGUE fills the same Path as the listing's PATH, so the body chosen below reads one
    // field for both forms.
    sealCommand->add_option("CATALOGUE", catalogue.Path, "the catalogue file")->required();
    sealCommand->callback([this] { catalogue.Seal = true; });
    // Runs after seal's callback: the listing needs PATH, the seal form its own.
    catalogueCommand->callback([this] {
      // A RequiredError thrown here is also a ParseError, so a bare "devidu catalogue" ends as a
      // usage error.
      if (!catalogue.Seal && catalogue.Path.empty()) throw CLI::RequiredError("PATH");
      run = [this] { return catalogue.Seal ? RunCatalogueSeal(catalogue) : RunCatalogue(catalogue); };
    });

    Add("keys", "list the trusted keys and the signature policy",
        "One line per trusted key file (minisign public keys, *.pub) found in\n"
        "Kestrelle/trusted-keys/ below $XDG_CONFIG_HOME (else ~/.config) and below each\n"
        "folder of $XDG_CONFIG_DIRS (else /etc/xdg): key id, tab, file (\"invalid\" for a\n"
        "file that is not a key). Then the policy (settings root 1, Network/Signature:\n"
        "auto, required or off) and whether catalogues must be signed.",
        [] { return RunKeys(); });

    // settings is also made without Add: it runs nothing itself and needs one of get or set, whose
    // callbacks choose the body.
    CLI::App* settingsCommand =
        app.add_subcommand("settings", "read or write one value of the settings store");
    AddGlobalOptions(*settingsCommand, global);
    settingsCommand->require_subcommand(1);
    const auto addSettingsArgs = [this](CLI::App& command) {
      // ROOT accepts only 0 or 1; these fields are shared by get and set, which differ only in Set
      // and the required VALUE of set.
      command.add_option("ROOT", settings.Root, "0 the engine's root, 1 the application's")
          ->required()
          ->check(CLI::IsMember({0, 1}));
      command.add_option("SECTION", settings.Section, "section name")->required();
      command.add_option("NAME", settings.Name, "value name")->required();
    };
    CLI::App* get = settingsCommand->add_subcommand(
        "get", "print the stored value; exit 1 (printing nothing) when it is not stored");
    AddGlobalOptions(*get, global);
    addSettingsArgs(*get);
    get->callback([this] {
      settings.Set = false;
      run = [this] { return RunSettings(settings); };
    });
    CLI::App* set = settingsCommand->add_subcommand("set", "store a value");
    AddGlobalOptions(*set, global);
    addSettingsArgs(*set);
    set->add_option("VALUE", settings.Value, "the text to store")->required();
    set->callback([this] {
      settings.Set = true;
      run = [this] { return RunSettings(settings); };
    });

    CLI::App* helpCommand = app.add_subcommand("help", "print help for devidu or one COMMAND");
    std::vector<std::string> names;
    // The names are taken after help itself was added, so every top-level command, help included,
    // is a valid topic; a command added after this point would not be one.
    for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; }))
      names.push_back(command->get_name());
    helpCommand->add_option("COMMAND", helpTopic, "the command")->check(CLI::IsMember(names));
    helpCommand->callback([this] { run = [this] { return PrintHelp(); }; });
    // Last: subcommands take their parent's footer when they are made.
    app.footer(kFooter);
  }

  int PrintHelp() {
    if (helpTopic.empty()) {
      PrintResultText(app.help());
    } else {
      // helpTopic passed IsMember against the top-level names, so get_subcommand finds it;
      // "devidu" is the prefix that command's usage line is shown with.
      PrintResultText(app.get_subcommand(helpTopic)->help("devidu"));
    }
    return kExitDone;
  }
};

// "devidu" and the commands named so far ("devidu settings get").
std::string CommandPath(const CLI::App& app) {
  // At each level get_subcommands() gives the subcommands actually parsed; the first is followed
  // down until none is left, and a line with no command gives just "devidu".
  std::string path = "devidu";
  for (const CLI::App* sub = &app; !sub->get_subcommands().empty();) {
    sub = sub->get_subcommands().front();
    path += " " + sub->get_name();
  }
  return path;
}

// Says what is wrong and where the help of the innermost command named
// before the error is, on stderr: two lines that stay on the screen.
int UsageError(const CLI::App& app, const std::string& problem) {
  PrintError(FormatErrorLine(problem));
  // The hint points at the help of the deepest command reached, so an error inside settings get
  // names 'devidu settings get --help'.
  PrintError("Try '" + CommandPath(app) + " --help'.");
  return kExitUsage;
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv) {
  Parser parser;
  try {
    // Subcommand callbacks run inside parse, so run is set, or left empty, by the time parse
    // returns.
    parser.app.parse(argc, argv);
  } catch (const CLI::Success& done) {
    // --help and --version: what they print is the result.
    const int code = parser.app.exit(done, std::cout, std::cerr);
    std::cout.flush();
    return code;
  } catch (const CLI::ParseError& error) {
    // An argument nobody takes is the likelier mistake than what it left
    // missing ("settings --bogus" lacks its subcommand because of it): name
    // it first.
    const std::vector<std::string> extras = parser.app.remaining(true);
    if (!extras.empty() && dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
      std::string list;
      // The unused arguments are joined with single spaces in the order they were given.
      for (const std::string& extra : extras) list += (list.empty() ? "" : " ") + extra;
      return UsageError(parser.app, "unexpected argument: " + list);
    }
    return UsageError(parser.app, error.what());
  }
  // A line with no command, such as a bare "devidu -v", sets no body.
  if (!parser.run) return UsageError(parser.app, "a command is required");
  // Without its leading "devidu " (7 characters) the path names the command to the diagnostics,
  // e.g. "settings get"; run is set only by a parsed subcommand, so the path is always longer than
  // that prefix.
  StartDiagnostics(parser.global.Verbose, CommandPath(parser.app).substr(7));
  // A switched-off check must never go unnoticed.
  if (net::ReadSignaturePolicy() == net::SignaturePolicy::Off)
    PrintError(FormatErrorLine(
        "catalogue signatures are not checked (settings: Network/Signature=off)"));
  const int code = parser.run();
  // An interruption is reported once, by main.
  if (code == kExitFailed && !parser.global.Verbose && !InterruptionRequested())
    ReportFirstCause();
  return code;
}

}  // namespace devidu::app
