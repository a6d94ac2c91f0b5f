// `devidu gui --screenshot FILE.png`: the window as it first appears,
// drawn without a display, in either look and at any scale factor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/support/ChildProcess.h"
#include "tests/support/SandboxHome.h"

namespace devidu {
namespace {

const std::string kSample = std::string(DEVIDU_SOURCE_DIR) + "/samples/catalogue/update.ini";

struct Png {
  bool valid = false;
  int width = 0;
  int height = 0;
  std::string bytes;
};

// The size from a PNG's header (IHDR), and the file's bytes.
Png ReadPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Png png;
  png.bytes.assign(std::istreambuf_iterator<char>(in), {});
  if (png.bytes.size() < 24 || png.bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      png.bytes.compare(12, 4, "IHDR") != 0)
    return png;
  auto be32 = [&](std::size_t at) {
    int v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(png.bytes[at + i]);
    return v;
  };
  png.valid = true;
  png.width = be32(16);
  png.height = be32(20);
  return png;
}

// Sets an environment variable for the scope (null: unsets it).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_.empty() ? ::unsetenv(name_) : ::setenv(name_, old_.c_str(), 1); }

 private:
  const char* name_;
  std::string old_;
};

TEST(GuiScreenshotTest, DrawsTheWindowWithoutADisplay) {
  test::SandboxHome home;
  // No display of any kind.
  ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr),
      platform("QT_QPA_PLATFORM", nullptr);
  struct Case {
    const char* look;
    const char* scale;
  } cases[] = {{"--light", "1"}, {"--dark", "1"}, {"--light", "2"}};
  std::vector<Png> shots;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.look) + " at " + c.scale);
    ScopedEnv scale("QT_SCALE_FACTOR", c.scale);
    const std::string path = home.Path(std::string("shot") + c.look + c.scale + ".png");
    const auto run = test::RunDevidu({"gui", "--file", kSample, c.look, "--screenshot", path},
                                     home.Path("output.txt"));
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    shots.push_back(ReadPng(path));
    ASSERT_TRUE(shots.back().valid);
  }
  // A window, not a speck; the looks differ; scale 2 doubles it.
  EXPECT_GT(shots[0].width, 300);
  EXPECT_GT(shots[0].height, 400);
  EXPECT_EQ(shots[1].width, shots[0].width);
  EXPECT_NE(shots[1].bytes, shots[0].bytes);
  EXPECT_NEAR(shots[2].width, 2 * shots[0].width, 8);
  EXPECT_NEAR(shots[2].height, 2 * shots[0].height, 8);

  // A picture that cannot be written fails the command.
  const auto failed = test::RunDevidu(
      {"gui", "--file", kSample, "--screenshot", home.Root() + "/no/such/folder/x.png"},
      home.Path("output.txt"));
  EXPECT_NE(failed.ExitCode, 0);
}

}  // namespace
}  // namespace devidu
