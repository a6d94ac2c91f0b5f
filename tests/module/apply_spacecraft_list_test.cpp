/*
 * Tests UpdateSpacecraftList, which writes spacecraft.txt in the spacecraft folder. The list holds
 * the names of the regular files directly in that folder that end in ".trj" in any letter case,
 * sorted, one per CRLF line, in UTF-16LE after a byte-order mark. Subfolders, their contents and
 * other extensions are left out, and an 8-bit name in CP932 is listed with its characters.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "devidu/apply/SpacecraftList.h"
#include "devidu/catalogue/TargetFileName.h"
#include "devidu/platform/Files.h"
#include "tests/support/Encodings.h"
#include "tests/support/SandboxHome.h"

namespace devidu {
namespace {

// Encodes each UTF-16 code unit low byte first after the FF FE mark, the form spacecraft.txt is
// expected to have.
std::string Utf16LeWithBom(const std::u16string& text) {
  std::string out = "\xFF\xFE";
  for (char16_t u : text) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

TEST(SpacecraftListTest, ListsTrajectoryFilesSortedInUtf16) {
  test::SandboxHome home;
  const std::string folder = MakeTargetFileName("DERAVE7:solar\\spacecraft");
  std::filesystem::create_directories(folder + "/d.trj");  // a folder, not listed
  for (const char* name : {"b.trj", "A.trj", "c.txt", "探査機.trj"})
    ASSERT_TRUE(platform::WriteFileAtomic(folder + "/" + name, "x"));
  std::filesystem::create_directories(folder + "/sub");
  ASSERT_TRUE(platform::WriteFileAtomic(folder + "/sub/deep.trj", "x"));

  EXPECT_EQ(UpdateSpacecraftList(), 1);
  const std::string expected = Utf16LeWithBom(u"A.trj\r\nb.trj\r\n探査機.trj\r\n");
  EXPECT_EQ(*platform::ReadFileBytes(folder + "/spacecraft.txt"), expected);
  // A second run rewrites the list rather than adding to it.
  EXPECT_EQ(UpdateSpacecraftList(), 1);  // twice gives the same file
  EXPECT_EQ(*platform::ReadFileBytes(folder + "/spacecraft.txt"), expected);
}

// ".trj" alone matches "*.trj"; a name written on a Japanese system (CP932
// bytes) is listed with its characters.
TEST(SpacecraftListTest, ListsADotTrjFileAndEightBitNames) {
  test::SandboxHome home;
  const std::string folder = MakeTargetFileName("DERAVE7:solar\\spacecraft");
  ASSERT_TRUE(platform::EnsureFolder(folder));
  for (const std::string& name : {std::string(".trj"), std::string("trj"), std::string("x.TRJ"),
                                  test::EncodeAs("衛星.trj", "CP932")})
    ASSERT_TRUE(platform::WriteFileAtomic(folder + "/" + name, "x"));
  EXPECT_EQ(UpdateSpacecraftList(), 1);
  EXPECT_EQ(*platform::ReadFileBytes(folder + "/spacecraft.txt"),
            Utf16LeWithBom(u".trj\r\nx.TRJ\r\n衛星.trj\r\n"));
}

TEST(SpacecraftListTest, EmptyOrMissingFolder) {
  test::SandboxHome home;
  const std::string folder = MakeTargetFileName("DERAVE7:solar\\spacecraft");
  // With no folder the call still succeeds and creates nothing.
  EXPECT_EQ(UpdateSpacecraftList(), 1);  // no folder: nothing written
  EXPECT_FALSE(platform::PathExists(folder));
  ASSERT_TRUE(platform::EnsureFolder(folder));
  EXPECT_EQ(UpdateSpacecraftList(), 1);
  // An empty folder gives a list holding only the byte-order mark.
  EXPECT_EQ(*platform::ReadFileBytes(folder + "/spacecraft.txt"), "\xFF\xFE");
}

}  // namespace
}  // namespace devidu
