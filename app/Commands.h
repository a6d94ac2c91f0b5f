// The subcommands of the `devidu` executable. Each takes the arguments
// after its name and returns the process's exit code.
#pragma once

#include <string>
#include <vector>

namespace devidu::app {

using Args = std::vector<std::string>;

int RunCatalogue(const Args& args);
int RunSettings(const Args& args);
int RunScan(const Args& args);
int RunUpdate(const Args& args);
int RunGui(const Args& args);
int RunSpacecraftList(const Args& args);

// Prints the usage text to stderr and returns 2.
int Usage(const std::string& problem = {});

}  // namespace devidu::app
