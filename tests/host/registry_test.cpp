#include "host/CRegistry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Text.h"
#include "tests/support/SandboxHome.h"

namespace devidu {
namespace {

TEST(RegistryTest, AnyNameAndValueRoundTrips) {
  test::SandboxHome home;
  const struct {
    const char* section;
    const char* name;
    const char* value;
  } cases[] = {
      {"Cvoelu", "DERAVE7:solar\\comet.dat", "20240315"},
      {"Cvoelu", "CVOQEL12:a=b[c];d", "x"},
      {"Cvoelu", " leading and trailing ", " spaced value "},
      {"Cvoelu", "percent%41", "100%"},
      {"Cvoelu", ";semicolon first", "line1\nline2\r\n"},
      {"[odd]", "名前", "値=\"quoted\""},
  };
  for (const auto& c : cases) EXPECT_EQ(CRegistry::Write(c.section, c.name, c.value), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CRegistry::ReadText(c.section, c.name, "<missing>"), c.value);
  }
  // Names compare without regard to case; roots are separate.
  EXPECT_EQ(CRegistry::ReadText("CVOELU", "derave7:SOLAR\\comet.dat"), "20240315");
  EXPECT_EQ(UnderRoot0([] { return CRegistry::ReadText("Cvoelu", "percent%41", "<missing>"); }),
            "<missing>");
  EXPECT_EQ(CRegistry::DefaultSubKey(), 1);
}

TEST(RegistryTest, IntegersAndDefaults) {
  test::SandboxHome home;
  int value = -1;
  EXPECT_EQ(CRegistry::Read("Cvoelu", "UpdateViaNet", 1, value, 0), 0);
  EXPECT_EQ(value, 1);
  CRegistry::Write("Cvoelu", "UpdateViaNet", 0, 0);
  EXPECT_EQ(CRegistry::ReadInt("Cvoelu", "UpdateViaNet", 1), 0);
  UnderRoot0([] { return CRegistry::Write("General", "UseLastUpdate", 1, 0); });
  EXPECT_EQ(CRegistry::ReadInt("General", "UseLastUpdate", 7), 7);
  EXPECT_EQ(UnderRoot0([] { return CRegistry::ReadInt("General", "UseLastUpdate", 7); }), 1);
}

// Two processes writing many different values at the same time lose none.
TEST(RegistryTest, ConcurrentWritersLoseNothing) {
  test::SandboxHome home;
  constexpr int kPerProcess = 150;
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    children[p] = ::fork();
    if (children[p] == 0) {
      for (int i = 0; i < kPerProcess; ++i)
        CRegistry::Write("Cvoelu", platform::Format("p%d-value%d", p, i), std::to_string(i));
      ::_exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  int missing = 0;
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < kPerProcess; ++i)
      if (CRegistry::ReadText("Cvoelu", platform::Format("p%d-value%d", p, i)) != std::to_string(i))
        ++missing;
  EXPECT_EQ(missing, 0);
}

}  // namespace
}  // namespace devidu
