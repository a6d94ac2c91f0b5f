// The command line of `devidu`: one parser (CLI11) for every subcommand.
//
//   devidu --help | help [COMMAND] | COMMAND --help   help on stdout, exit 0
//   devidu --version                                  "devidu <version>", exit 0
//
// A usage error prints what is wrong, naming the argument, and one line
// that points at the help of the command it concerns on stderr, and exits
// 2:
//   devidu: --url: not an http:// or https:// address: ftp://x
//   Try 'devidu scan --help'.
// A --url that is not an http:// or https:// address with a host, or that
// holds blanks or a user name or password, is a usage error.
//
// A failed command (exit 3) run without --verbose ends with one more line
// on stderr, the first cause of the failure (DiagnosticLog.h). Options take their value
// as "--opt value" or "--opt=value"; "--" ends the options.
#pragma once

namespace devidu::app {

// Parses `argv` and runs the chosen command; returns the exit code.
int RunCommandLine(int argc, const char* const* argv);

}  // namespace devidu::app
