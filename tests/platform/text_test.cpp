#include "platform/Text.h"

#include <gtest/gtest.h>

namespace devidu::platform {
namespace {

TEST(TextTest, WtoiTakesLeadingDigitsOnly) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      {"", 0},           {"abc", 0},        {"42", 42},          {"  42x", 42},
      {"-7", -7},        {"+3", 3},         {"1a2", 1},          {"0012", 12},
      {"20240315", 20240315}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
      {"\t 5", 5},       {"- 5", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Wtoi(c.text), c.expected);
  }
}

TEST(TextTest, Utf16RoundTripAndInvalidInput) {
  std::string text = "彗星 comet \xF0\x9F\x8C\x8C";  // includes a character beyond the BMP
  std::u16string units = Utf8ToUtf16(text);
  EXPECT_EQ(units.size(), 11u);  // the last character takes two units
  EXPECT_EQ(Utf16ToUtf8(units), text);
  EXPECT_EQ(Utf16Length(text), 11u);

  // Stray bytes and lone surrogates never crash; they become U+FFFD.
  EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(Utf8ToUtf16("\xE5\xBD"), u"\uFFFD\uFFFD");  // truncated sequence
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

TEST(TextTest, CodePageConversion) {
  SetAnsiCodePage("CP932");
  EXPECT_EQ(AnsiToUtf8("\x8A\xBF\x8E\x9A"), "漢字");
  EXPECT_EQ(Utf8ToAnsi("漢字"), "\x8A\xBF\x8E\x9A");
  EXPECT_EQ(Utf8ToAnsi("a\xF0\x9F\x8C\x8C" "b"), "a?b");             // not in the code page
  EXPECT_EQ(AnsiToUtf8("a\x80" "b"), "a\xEF\xBF\xBD" "b");           // undefined byte
  EXPECT_EQ(AnsiToUtf8(std::string("ab\0cd", 5)), "ab");            // stops at a zero byte
  EXPECT_EQ(AnsiToUtf8(std::string("ab\0cd", 5), false), std::string("ab\0cd", 5));
  SetAnsiCodePage("UTF-8");
  EXPECT_EQ(AnsiToUtf8("漢字\xFF"), "漢字\xEF\xBF\xBD");
  SetAnsiCodePage("");
}

TEST(TextTest, CaseRulesAreAsciiOnly) {
  EXPECT_TRUE(EqualsNoCase("MinorPlanet", "MINORPLANET"));
  EXPECT_FALSE(EqualsNoCase("Comet", "Comets"));
  EXPECT_TRUE(StartsWithNoCase("location: x", "Location:"));
  EXPECT_EQ(ToLowerAscii("ÄB"), "Äb");
  EXPECT_LT(CompareUtf16Ordinal("12.0", "12.0\"a\""), 0);
  EXPECT_GT(CompareUtf16Ordinal("12.1", "12.0\"a\""), 0);
}

}  // namespace
}  // namespace devidu::platform
