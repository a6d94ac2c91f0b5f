// A test that runs the `devidu` executable in a sandbox home, with its
// stdout and stderr captured apart (stdout.txt, stderr.txt in the sandbox).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devidu/res/ModuleResources.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SandboxHome.h"

namespace devidu::test {

class DeviduCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { res::InstallResources(); }
  RunResult Run(std::vector<std::string> args) {
    ChildOptions options;
    options.ErrorFile = home.Path("stderr.txt");
    return RunDevidu(std::move(args), home.Path("stdout.txt"), options);
  }
  static bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
  SandboxHome home;
};

}  // namespace devidu::test
