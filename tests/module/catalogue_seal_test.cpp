// The seal on catalogue bytes in memory: which lines it rewrites or adds and
// which bytes it leaves alone, case by case. (The command on a CP932 file is
// in e2e_signature_test.cpp.)
#include <gtest/gtest.h>

#include "devidu/catalogue/CatalogueSeal.h"
#include "tests/support/Encodings.h"

namespace devidu {
namespace {

constexpr const char* kDigest = "d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1";

// Every entry's data: size 42 and kDigest; an entry whose DATA is "gone"
// has no data file.
SealResult Seal(const std::string& bytes) {
  return SealCatalogue(bytes, [](const CUpdateObject& entry, std::string& error) {
    if (entry.Data == "gone") {
      error = entry.Section + ": gone";
      return std::optional<SealFacts>();
    }
    return std::optional<SealFacts>(SealFacts{42, kDigest});
  });
}

TEST(CatalogueSealBytes, RewritesAndAddsOnlyTheEntriesSizeAndDigest) {
  const std::string head = "[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\nSECTION1=A1\n";
  const std::string sha = std::string("SHA256=") + kDigest;
  const struct {
    const char* name;
    std::string before;
    std::string after;  // "" = fails
  } cases[] = {
      {"stale values are replaced, blanks after '=' kept",
       head + "[A1]\nDATA=a\nSIZE =  1\nSHA256= 00\nDATE=2026/12/01\n",
       head + "[A1]\nDATA=a\nSIZE =  42\nSHA256= " + kDigest + "\nDATE=2026/12/01\n"},
      {"keys in any case, the first of each only; a quoted value",
       head + "[a1]\nDATA=a\nsize='9'\nSize=8\nSha256=\"x\"\n",
       head + "[a1]\nDATA=a\nsize=42\nSize=8\nSha256=" + kDigest + "\n"},
      {"SHA256 added after SIZE", head + "[A1]\nDATA=a\nSIZE=1\nDATE=2026/12/01\n",
       head + "[A1]\nDATA=a\nSIZE=42\n" + sha + "\nDATE=2026/12/01\n"},
      {"SIZE and SHA256 added after the last value line, before comments and blanks",
       head + "[A1]\nDATA=a\nDATE=2026/12/01\n; note\n\n",
       head + "[A1]\nDATA=a\nDATE=2026/12/01\nSIZE=42\n" + sha + "\n; note\n\n"},
      {"no line end at the end of the file stays so", head + "[A1]\nDATA=a",
       head + "[A1]\nDATA=a\nSIZE=42\n" + sha},
      {"CR line ends and a UTF-8 byte-order mark",
       "\xEF\xBB\xBF[GLOBAL]\rKEY=CVOQEL120-DATA-UPDATE-1.0\rSECTION1=A1\r[A1]\rDATA=a\r",
       "\xEF\xBB\xBF[GLOBAL]\rKEY=CVOQEL120-DATA-UPDATE-1.0\rSECTION1=A1\r[A1]\rDATA=a\rSIZE=42\r" +
           sha + "\r"},
      {"a repeated section and sections that are no entry are left alone",
       head + "[Other]\nSIZE=1\n[A1]\nDATA=a\nSIZE=1\n" + sha + "\n[A1]\nSIZE=5\n",
       head + "[Other]\nSIZE=1\n[A1]\nDATA=a\nSIZE=42\n" + sha + "\n[A1]\nSIZE=5\n"},
      {"a missing data file fails", head + "[A1]\nDATA=gone\nSIZE=1\n", ""},
      {"not a catalogue fails", "[GLOBAL]\nKEY=other\n", ""},
      {"UTF-16 fails", test::Utf16LeWithBom(head + "[A1]\nDATA=a\n"), ""},
      // "\x90\x56" is CP932 and no UTF-8: where it stands decides how the
      // whole file is read.
      {"CP932 bytes elsewhere: the file stays CP932",
       head + "[A1]\nNAME=\x90\x56\nDATA=a\nSIZE=1\x90\x56\n",
       head + "[A1]\nNAME=\x90\x56\nDATA=a\nSIZE=42\n" + sha + "\n"},
      {"the only CP932 bytes in a replaced SIZE fail: the names would read as UTF-8",
       head + "[A1]\nNAME=\xE6\x96\xB0\nDATA=a\nSIZE=1\x90\x56\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SealResult sealed = Seal(c.before);
    EXPECT_EQ(sealed.Bytes, c.after);
    EXPECT_EQ(sealed.Error.empty(), !c.after.empty()) << sealed.Error;
  }
}

}  // namespace
}  // namespace devidu
