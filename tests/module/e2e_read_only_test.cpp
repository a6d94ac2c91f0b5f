// Install targets that cannot be written, through the real executable run
// as an unprivileged user (root ignores file modes): a read-only data file
// and a read-only spacecraft list keep their bytes, a replaced file keeps
// its mode, a target folder that cannot be made is told like a failed copy,
// and a target refused by its name stays silent. The run goes on to its end
// and the next scan offers what was not installed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "devidu/host/CRegistry.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Text.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SandboxHome.h"
#include "tests/support/Unprivileged.h"

namespace devidu {
namespace {

namespace fs = std::filesystem;

const char kCatalogue[] =
    "[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\n"
    "SECTION1=Nova\nSECTION2=Bessel\nSECTION3=Probe\nSECTION4=Locked\nSECTION5=Blocked\n"
    "SECTION6=Escape\n"
    "[Nova]\nNAME=Nova\nFILE=DERAVE7:star\\nova.dat\nDATA=nova.dat\nSIZE=10\nDATE=2026/12/03\n"
    "[Bessel]\nNAME=Bessel\nFILE=DERAVE7:solar\\bessel.dat\nDATA=bessel.dat\nSIZE=10\n"
    "DATE=2026/12/04\n"
    "[Probe]\nNAME=Probe\nFILE=DERAVE7:solar\\spacecraft\\probe2.trj\nDATA=probe2.trj\nSIZE=10\n"
    "DATE=2026/12/05\n"
    "[Locked]\nNAME=Locked\nFILE=CVOQEL12:locked\\x.dat\nDATA=x.dat\nSIZE=10\nDATE=2026/12/06\n"
    "[Blocked]\nNAME=Blocked\nFILE=DERAVE7:blocked\\y.dat\nDATA=y.dat\nSIZE=10\nDATE=2026/12/07\n"
    "[Escape]\nNAME=Escape\nFILE=DERAVE7:..\\..\\escape.dat\nDATA=escape.dat\nSIZE=10\n"
    "DATE=2026/12/08\n";

std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(prefix)) lines.push_back(line);
  return lines;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

std::string StoredDate(const std::string& file) {
  return UnderRoot0([&] { return CRegistry::ReadText("Cvoelu", file, "<none>"); });
}

TEST(ReadOnlyTargets, AreKeptToldAndOfferedAgain) {
  const auto user = test::UnprivilegedUser();
  if (!user) GTEST_SKIP() << "running as root and no user \"nobody\" to run the case as";
  test::SandboxHome home;
  const std::string engine = home.DataHome() + "/Kestrelle/CorCvo/7.0";
  const std::string app = home.DataHome() + "/Kestrelle/cvoqel12";
  const std::string spacecraft = engine + "/solar/spacecraft";
  for (const char* data : {"nova.dat", "bessel.dat", "probe2.trj", "x.dat", "y.dat", "escape.dat"})
    home.WriteFile(std::string("cat/") + data, std::string("new ") + data);
  const std::string catalogue = home.WriteFile("cat/update.ini", kCatalogue);
  const std::string nova = home.WriteFile("data/Kestrelle/CorCvo/7.0/star/nova.dat", "old nova");
  const std::string bessel =
      home.WriteFile("data/Kestrelle/CorCvo/7.0/solar/bessel.dat", "old bessel");
  home.WriteFile("data/Kestrelle/CorCvo/7.0/solar/spacecraft/probe1.trj", "probe 1");
  const std::string list =
      home.WriteFile("data/Kestrelle/CorCvo/7.0/solar/spacecraft/spacecraft.txt", "old list");
  home.WriteFile("data/Kestrelle/CorCvo/7.0/blocked", "a file where a folder belongs");
  fs::create_directories(app);
  test::GiveTree(home.Root(), *user);
  ASSERT_EQ(::chmod(nova.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(list.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(bessel.c_str(), 0640), 0);
  ASSERT_EQ(::chmod(app.c_str(), 0555), 0);  // no folder can be made below it

  test::ChildOptions asUser;
  asUser.User = *user;
  const auto update = test::RunDevidu({"update", "--file", catalogue, "--yes"},
                                      home.Root() + "/update.out", asUser);
  EXPECT_EQ(update.ExitCode, 3) << update.Output;  // a run where some items failed
  // Nova (read-only), Locked (folder cannot be made), Blocked (a file in
  // the way); Escape is refused by its name without a word.
  EXPECT_EQ(LinesStartingWith(update.Output, "devidu: [30176]").size(), 3u) << update.Output;
  EXPECT_EQ(LinesStartingWith(update.Output, "devidu: [").size(), 3u) << update.Output;
  EXPECT_EQ(LinesStartingWith(update.Output, "status: ").back(), "status: 更新が完了しました");

  EXPECT_EQ(*platform::ReadFileBytes(nova), "old nova");
  EXPECT_EQ(ModeOf(nova), 0444u);
  EXPECT_EQ(*platform::ReadFileBytes(bessel), "new bessel.dat");
  EXPECT_EQ(ModeOf(bessel), 0640u);
  EXPECT_EQ(*platform::ReadFileBytes(spacecraft + "/probe2.trj"), "new probe2.trj");
  EXPECT_EQ(*platform::ReadFileBytes(list), "old list");  // the new probe is not listed
  EXPECT_EQ(ModeOf(list), 0444u);
  EXPECT_FALSE(platform::PathExists(app + "/locked"));
  EXPECT_FALSE(platform::PathExists(home.DataHome() + "/escape.dat"));
  const struct {
    const char* file;
    const char* date;
  } dates[] = {
      {"DERAVE7:star\\nova.dat", "<none>"},
      {"DERAVE7:solar\\bessel.dat", "20261204"},
      {"DERAVE7:solar\\spacecraft\\probe2.trj", "20261205"},
      {"CVOQEL12:locked\\x.dat", "<none>"},
      {"DERAVE7:blocked\\y.dat", "<none>"},
      {"DERAVE7:..\\..\\escape.dat", "<none>"},
  };
  for (const auto& d : dates) EXPECT_EQ(StoredDate(d.file), d.date) << d.file;

  // The next scan offers again what was not installed; what was is not newer.
  const auto scan =
      test::RunDevidu({"scan", "--file", catalogue}, home.Root() + "/scan.out", asUser);
  for (const char* row : {"[x] Nova ", "[-] Bessel ", "[-] Probe ", "[x] Locked ", "[x] Blocked "})
    EXPECT_EQ(LinesStartingWith(scan.Output, row).size(), 1u) << row << "\n" << scan.Output;
}

}  // namespace
}  // namespace devidu
