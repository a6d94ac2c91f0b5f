#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "devidu/host/CRegistry.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Text.h"
#include "tests/support/Encodings.h"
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
      {"Cvoelu", "DERAVE7:solar\\comet.dat", "20240315"},     {"Cvoelu", "CVOQEL12:a=b[c];d", "x"},
      {"Cvoelu", " leading and trailing ", " spaced value "}, {"Cvoelu", "percent%41", "100%"},
      {"Cvoelu", ";semicolon first", "line1\nline2\r\n"},     {"[odd]", "名前", "値=\"quoted\""},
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

const char kEdited[] =
    "[Cvoelu]\r\n"
    "ProxyAddress=プロキシ.example\r\n"
    "UseProxy=1\r\n"
    "DERAVE7:solar\\ДАННЫЕ.dat=20261201\r\n";

// A settings file saved by an editor in another encoding reads, and its
// values survive the next write, which stores UTF-8.
TEST(RegistryTest, SettingsFilesInOtherEncodingsReadAndSurviveAWrite) {
  const struct {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"utf-16le", test::Utf16LeWithBom(kEdited)},
      {"utf-16be", "\xFE\xFF" + test::EncodeAs(kEdited, "UTF-16BE")},
      {"utf-8 bom", "\xEF\xBB\xBF" + std::string(kEdited)},
      {"cp932", test::EncodeAs(kEdited, "CP932")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    test::SandboxHome home;
    const std::string file = CRegistry::RootFile(1);
    ASSERT_TRUE(platform::WriteFileAtomic(file, c.bytes));
    EXPECT_EQ(CRegistry::ReadText("Cvoelu", "ProxyAddress"), "プロキシ.example");
    EXPECT_EQ(CRegistry::ReadInt("Cvoelu", "UseProxy", 0), 1);
    EXPECT_EQ(CRegistry::ReadText("cvoelu", "derave7:SOLAR\\данные.dat"), "20261201");

    ASSERT_EQ(CRegistry::Write("Cvoelu", "ProxyPort", "8080"), 1);
    EXPECT_EQ(CRegistry::ReadText("Cvoelu", "ProxyAddress"), "プロキシ.example");
    EXPECT_EQ(CRegistry::ReadText("Cvoelu", "UseProxy"), "1");
    EXPECT_EQ(CRegistry::ReadText("Cvoelu", "DERAVE7:solar\\ДАННЫЕ.dat"), "20261201");
    EXPECT_EQ(CRegistry::ReadText("Cvoelu", "ProxyPort"), "8080");
    const std::string written = platform::ReadFileBytes(file).value_or("");
    EXPECT_NE(written.find("ProxyAddress=プロキシ.example\n"), std::string::npos) << written;
    EXPECT_FALSE(platform::PathExists(file + ".bad"));  // every byte was read
  }
}

// What does not decode is kept aside, byte for byte, before the file is
// written anew; the values that could be read stay.
TEST(RegistryTest, UndecodableSettingsFileIsKeptAsideBeforeAWrite) {
  const struct {
    const char* label;
    std::string bytes;
  } cases[] = {
      // 0x80 and 0xA0 are defined neither in UTF-8 nor in CP932.
      {"8-bit", "[Cvoelu]\nUseProxy=1\nProxyAddress=a\x80\xA0z\n"},
      {"utf-16 cut short", test::Utf16LeWithBom("[Cvoelu]\nUseProxy=1\n") + "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    test::SandboxHome home;
    const std::string file = CRegistry::RootFile(1);
    ASSERT_TRUE(platform::WriteFileAtomic(file, c.bytes));
    EXPECT_EQ(CRegistry::ReadInt("Cvoelu", "UseProxy", 0), 1);
    ASSERT_EQ(CRegistry::Write("Cvoelu", "ProxyPort", "8080"), 1);
    EXPECT_EQ(platform::ReadFileBytes(file + ".bad"), c.bytes);
    EXPECT_EQ(CRegistry::ReadInt("Cvoelu", "UseProxy", 0), 1);
    EXPECT_EQ(CRegistry::ReadText("Cvoelu", "ProxyPort"), "8080");
    // The new file decodes: the next write keeps nothing aside again.
    ASSERT_TRUE(platform::RemoveFile(file + ".bad"));
    ASSERT_EQ(CRegistry::Write("Cvoelu", "ProxyPort", "8081"), 1);
    EXPECT_FALSE(platform::PathExists(file + ".bad"));
  }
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
