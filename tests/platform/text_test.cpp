#include "devidu/platform/Text.h"

#include <gtest/gtest.h>

#include "devidu/platform/CaseFolding.h"
#include "tests/support/Encodings.h"

namespace devidu::platform {
namespace {

TEST(TextTest, WtoiTakesLeadingDigitsOnly) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      {"", 0},
      {"abc", 0},
      {"42", 42},
      {"  42x", 42},
      {"-7", -7},
      {"+3", 3},
      {"1a2", 1},
      {"0012", 12},
      {"20240315", 20240315},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
      {"\t 5", 5},
      {"- 5", 0},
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
  EXPECT_EQ(Utf8ToUtf16("a\xFF"
                        "b"),
            u"a\uFFFDb");
  EXPECT_EQ(Utf8ToUtf16("\xE5\xBD"), u"\uFFFD\uFFFD");  // truncated sequence
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

TEST(TextTest, CodePageConversion) {
  SetAnsiCodePage("CP932");
  EXPECT_EQ(AnsiToUtf8("\x8A\xBF\x8E\x9A"), "漢字");
  EXPECT_EQ(Utf8ToAnsi("漢字"), "\x8A\xBF\x8E\x9A");
  EXPECT_EQ(Utf8ToAnsi("a\xF0\x9F\x8C\x8C"
                       "b"),
            "a?b");  // not in the code page
  EXPECT_EQ(AnsiToUtf8("a\x80"
                       "b"),
            "a\xEF\xBF\xBD"
            "b");                                         // undefined byte
  EXPECT_EQ(AnsiToUtf8(std::string("ab\0cd", 5)), "ab");  // stops at a zero byte
  EXPECT_EQ(AnsiToUtf8(std::string("ab\0cd", 5), false), std::string("ab\0cd", 5));
  SetAnsiCodePage("UTF-8");
  EXPECT_EQ(AnsiToUtf8("漢字\xFF"), "漢字\xEF\xBF\xBD");
  SetAnsiCodePage("");
}

// Restores the automatic code page however a test ends.
struct AutomaticCodePage {
  AutomaticCodePage() { SetAnsiCodePage("auto"); }
  ~AutomaticCodePage() { SetAnsiCodePage("auto"); }
};

TEST(TextTest, AutomaticCodePageReadsUtf8OrCp932) {
  AutomaticCodePage automatic;
  if (AnsiCodePage() != "UTF-8/CP932") GTEST_SKIP() << "not a UTF-8 locale: " << AnsiCodePage();
  const std::string name = "彗星データ（新）";
  const struct {
    const char* label;
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"ascii", "comet.dat", "comet.dat"},
      {"utf-8", name, name},
      {"cp932", test::EncodeAs(name, "CP932"), name},
      // The choice is made once for all the bytes given: UTF-8 text with one
      // CP932 word is CP932 throughout.
      {"mixed", name + test::EncodeAs("デ", "CP932"),
       AnsiToUtf8WithCodePage(name + test::EncodeAs("デ", "CP932"), "CP932")},
      // Bytes neither reading defines stay visible as replacements.
      {"undefined in both", "x\x80y", "x\xEF\xBF\xBDy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(AnsiToUtf8(c.bytes), c.expected);
  }
  EXPECT_NE(AnsiToUtf8(name + test::EncodeAs("デ", "CP932")), name + "デ");
  // What is written as 8-bit text (request bytes) is UTF-8.
  EXPECT_EQ(Utf8ToAnsi(name), name);
}

TEST(TextTest, PinnedCodePages) {
  AutomaticCodePage automatic;
  const std::string name = "彗星データ";
  const std::string cp932 = test::EncodeAs(name, "CP932");
  const std::string eucJp = test::EncodeAs(name, "EUC-JP");
  const struct {
    const char* setting;
    std::string bytes;
    std::string expected;
    std::string written;  // Utf8ToAnsi(name)
  } cases[] = {
      {"utf-8", name, name, name},
      {"UTF-8", cp932, AnsiToUtf8WithCodePage(cp932, "UTF-8"), name},  // every byte replaced
      {"cp932", cp932, name, cp932},
      {"EUC-JP", eucJp, name, eucJp},
      {"euc-jp", cp932, AnsiToUtf8WithCodePage(cp932, "EUC-JP"), eucJp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    ASSERT_TRUE(SetAnsiCodePage(c.setting));
    EXPECT_NE(AnsiCodePage(), "UTF-8/CP932");
    EXPECT_EQ(AnsiToUtf8(c.bytes), c.expected);
    EXPECT_EQ(Utf8ToAnsi(name), c.written);
  }
  EXPECT_NE(AnsiToUtf8WithCodePage(cp932, "UTF-8"), name);

  // An unknown name leaves the code page in force.
  ASSERT_TRUE(SetAnsiCodePage("cp932"));
  EXPECT_FALSE(SetAnsiCodePage("no-such-charset"));
  EXPECT_EQ(AnsiToUtf8(cp932), name);
  ASSERT_TRUE(SetAnsiCodePage("AUTO"));
  EXPECT_EQ(AnsiToUtf8(name), name);
}

TEST(TextTest, DecodeTextTellsWhetherEveryByteWasRead) {
  AutomaticCodePage automatic;
  const std::string text = "[s]\nk=値\n";
  const struct {
    const char* label;
    std::string bytes;
    std::string expected;
    bool exact;
  } cases[] = {
      {"utf-16le", test::Utf16LeWithBom(text), text, true},
      {"utf-16be", "\xFE\xFF" + test::EncodeAs(text, "UTF-16BE"), text, true},
      {"utf-8 bom", "\xEF\xBB\xBF" + text, text, true},
      {"utf-8", text, text, true},
      {"U+FFFD in the text", "a\xEF\xBF\xBD", "a\xEF\xBF\xBD", true},
      {"zero bytes kept", std::string("a\0b", 3), std::string("a\0b", 3), true},
      {"odd utf-16 length", test::Utf16LeWithBom("ab") + "x", "ab", false},
      {"lone surrogate", std::string("\xFF\xFE\x00\xD8", 4), "\xEF\xBF\xBD", false},
      {"bad utf-8 after bom",
       "\xEF\xBB\xBF"
       "a\xFF",
       "a\xEF\xBF\xBD", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    bool exact = !c.exact;
    EXPECT_EQ(DecodeText(c.bytes, &exact), c.expected);
    EXPECT_EQ(exact, c.exact);
  }
  // Without a byte-order mark the code page decides.
  ASSERT_TRUE(SetAnsiCodePage("cp932"));
  bool exact = false;
  EXPECT_EQ(DecodeText(test::EncodeAs(text, "CP932"), &exact), text);
  EXPECT_TRUE(exact);
  EXPECT_EQ(DecodeText("\x80", &exact), "\xEF\xBF\xBD");  // undefined in CP932
  EXPECT_FALSE(exact);
}

TEST(TextTest, FoldCaseBeyondAscii) {
  const struct {
    const char* upper;
    const char* folded;
  } cases[] = {
      {"ÄRGER", "ärger"},                // Latin-1
      {"ŁÓDŹ", "łódź"},                  // Latin Extended-A
      {"ǄǅǆǱ", "ǆǆǆǳ"},                  // Latin Extended-B, title case too
      {"ＷＩＤＥ", "ｗｉｄｅ"},          // full-width Latin
      {"ΣΟΦΙΑ", "σοφια"},                // Greek
      {"ς", "σ"},                        // final sigma folds, it does not lower-case
      {"µ", "μ"},                        // micro sign
      {"ДАННЫЕ", "данные"},              // Cyrillic
      {"ẞ", "ß"},                        // simple folding keeps one character
      {"İ", "İ"},                        // only full or Turkic folding changes it
      {"かなカナ漢字", "かなカナ漢字"},  // no case
      {"ᏸᏹ", "ᏰᏱ"},                  // Cherokee folds to its capitals
      {"ꮰ", "Ꮰ"},
      {"Ⅻ", "ⅻ"},  // Roman numerals
      {"𐐀", "𐐨"},  // Deseret, beyond the BMP
      {"a\xFF"
       "B",
       "a\xFF"
       "b"},  // invalid bytes kept as they are
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.upper);
    EXPECT_EQ(FoldCase(c.upper), c.folded);
    EXPECT_EQ(FoldCase(c.folded), FoldCase(c.upper));
  }
  EXPECT_EQ(FoldCase(U'\x212A'), U'k');  // Kelvin sign
  EXPECT_EQ(FoldCase(U'\x3042'), U'\x3042');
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
