/*
 * Tests of IniFile parsing and lookup: reader rules for blanks, quotes, duplicates and repeated
 * sections, the byte encodings it recognizes, case-insensitive names across scripts, the length
 * cap on values and behaviour on damaged bytes. Utf16Le and Utf16Be build encoded input from UTF-8
 * text, so each case can compare against one UTF-8 expectation.
 */
#include <gtest/gtest.h>

#include "devidu/platform/IniFile.h"
#include "devidu/platform/Text.h"

namespace devidu::platform {
namespace {

// Each UTF-16 unit is split low byte first; "k" (0x006B), for example, becomes 0x6B then 0x00. The
// byte order mark can be left out to test input without one.
std::string Utf16Le(const std::string& utf8, bool bom = true) {
  std::string out = bom ? "\xFF\xFE" : "";
  for (char16_t u : Utf8ToUtf16(utf8)) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

std::string Utf16Be(const std::string& utf8) {
  std::string out = "\xFE\xFF";
  for (char16_t u : Utf8ToUtf16(utf8)) {
    out += static_cast<char>(u >> 8);
    out += static_cast<char>(u & 0xFF);
  }
  return out;
}

// Lines mix CRLF and LF endings, and the section name reappears padded and in another case, to
// exercise the lookup rules in the table below.
const char kSample[] =
    "; a comment\r\n"
    "[Global]\r\n"
    "KEY = CVOQEL120-DATA-UPDATE-1.0 \r\n"
    "  Name=\"quoted value\"\r\n"
    "single='it''s'\r\n"
    "mismatch=\"open'\r\n"
    "empty=\r\n"
    "dup=first\r\n"
    "dup=second\r\n"
    "noequals line\r\n"
    "[ comet ]\n"
    "NAME=彗星\n"
    "[GLOBAL]\n"
    "late=ignored\n";

TEST(IniFileTest, LookUpsFollowTheReaderRules) {
  IniFile ini = IniFile::Parse(kSample);
  const struct {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"GLOBAL", "KEY", "CVOQEL120-DATA-UPDATE-1.0"},  // blanks around names and values
      {"global", "key", "CVOQEL120-DATA-UPDATE-1.0"},  // names without regard to case
      {"GLOBAL", "NAME", "quoted value"},              // one pair of quotes removed
      {"GLOBAL", "single", "it''s"},
      {"GLOBAL", "mismatch", "\"open'"},  // unmatched quotes stay
      {"GLOBAL", "empty", ""},
      {"GLOBAL", "dup", "first"},       // the first occurrence answers
      {"GLOBAL", "late", "<default>"},  // a repeated section is not merged
      {"COMET", "name", "彗星"},
      {"GLOBAL", "missing", "<default>"},
      {"nosuch", "KEY", "<default>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(ini.Get(c.section, c.key, "<default>"), c.expected);
  }
  // A line without "=" yields no key at all, not even one named by the whole line.
  EXPECT_FALSE(ini.Has("GLOBAL", "noequals line"));
}

TEST(IniFileTest, ReadsEveryEncodingItAccepts) {
  const std::string text = "[s]\r\nk=データ更新\r\n";
  // The code page is used both to encode the last case and, as the test expects, to read input
  // that has no byte order mark. It is reset afterwards so other tests are not affected.
  SetAnsiCodePage("CP932");
  const struct {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"utf-16le", Utf16Le(text)},
      {"utf-16be", Utf16Be(text)},
      {"utf-8 bom", "\xEF\xBB\xBF" + text},
      {"code page", "[s]\r\nk=" + Utf8ToAnsi("データ更新") + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(IniFile::Parse(c.bytes).Get("S", "K"), "データ更新");
  }
  SetAnsiCodePage("");
}

TEST(IniFileTest, NamesMatchWithoutRegardToCaseInEveryScript) {
  const struct {
    const char* written;  // section and key in the file
    const char* asked;    // as a caller spells them
    bool found;
  } cases[] = {
      {"Ärger", "ärger", true},
      {"ärger", "ÄRGER", true},        // Latin-1
      {"ＷＩＤＥ", "ｗｉｄｅ", true},  // full-width Latin
      {"ΣΕΛΗΝΗ", "σεληνη", true},
      {"Σ", "ς", true},            // Greek, final sigma
      {"Данные", "ДАННЫЕ", true},  // Cyrillic
      {"かな", "かな", true},
      {"かな", "カナ", false},  // kana have no case
      {"ｗ", "w", false},
      {"Ä", "A", false},  // no width or accent folding
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.written) + " / " + c.asked);
    IniFile ini = IniFile::Parse(std::string("[") + c.written + "]\n" + c.written + "=v\n");
    EXPECT_EQ(ini.Get(c.asked, c.asked, "-"), c.found ? "v" : "-");
    EXPECT_EQ(ini.Has(c.asked, c.asked), c.found);
  }
  // Names are kept as written.
  IniFile ini = IniFile::Parse("[Ärger]\nΣΕΛΗΝΗ=1\n");
  EXPECT_EQ(ini.Sections(), std::vector<std::string>{"Ärger"});
  EXPECT_EQ(ini.Keys("ÄRGER"), std::vector<std::string>{"ΣΕΛΗΝΗ"});
}

TEST(IniFileTest, LongValuesAreCutAt8191Characters) {
  std::string longAscii(9000, 'x');
  std::string longKana;
  for (int i = 0; i < 9000; ++i) longKana += "ア";
  IniFile ini = IniFile::Parse("[s]\nascii=" + longAscii + "\nkana=" + longKana + "\n");
  // The cap counts UTF-16 units: 9000 ASCII characters keep 8191 bytes, while 9000 kana, three
  // UTF-8 bytes each, keep 8191 units.
  EXPECT_EQ(ini.Get("s", "ascii"), std::string(8191, 'x'));
  EXPECT_EQ(Utf16Length(ini.Get("s", "kana")), 8191u);
}

TEST(IniFileTest, DamagedInputNeverFails) {
  std::string binary;
  // Because 131 is odd, each run of 256 consecutive i covers every byte value once.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131 + 7) & 0xFF);
  const std::string cases[] = {
      "",          "[",
      "[GLOBAL",   "[GLOBAL]\nKEY",
      "\xFF\xFE[", "\xFF\xFE[\0G",
      binary,      std::string("[GLOBAL]\nKEY=CVO\0QEL", 20),
  };
  for (const auto& bytes : cases) {
    IniFile ini = IniFile::Parse(bytes);
    // Whatever Parse makes of damaged bytes, it must return without failing and must not invent
    // the full expected value; the last case cuts the value with a NUL byte.
    EXPECT_EQ(ini.Get("GLOBAL", "KEY", "-") == "CVOQEL120-DATA-UPDATE-1.0", false);
  }
  EXPECT_EQ(IniFile::Parse("[GLOBAL").Get("GLOBAL", "x", "d"), "d");
  // A file that cannot be read gives an empty optional instead of an empty IniFile.
  EXPECT_FALSE(IniFile::Load("/nonexistent/devidu/file.ini").has_value());
}

}  // namespace
}  // namespace devidu::platform
