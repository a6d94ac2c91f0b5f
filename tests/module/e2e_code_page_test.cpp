// Japanese catalogues through the real executable: a catalogue written in
// CP932 (as on the Japanese systems the data is made for), in UTF-8 and in
// UTF-16 with a byte-order mark reads the same in file mode, over HTTP and
// in the start-up check; the CodePage setting forces a reading; a process
// in an EUC-JP locale reads EUC-JP catalogues. The encoded forms are made
// from one UTF-8 source with iconv.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <sstream>

#include "devidu/host/CRegistry.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Text.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Encodings.h"
#include "tests/support/SandboxHome.h"
#include "tests/support/TestServers.h"

namespace devidu {
namespace {

namespace fs = std::filesystem;
using platform::Format;

constexpr const char* kEucJpLocale = "ja_JP.EUC-JP";

// Made-up data. 表 and ソ end in the byte '\' in CP932, so a reader that
// looked at the bytes before decoding them would split FILE wrongly.
const char kCatalogue[] =
    "; 更新カタログ（試験用の作り物）\r\n"
    "[GLOBAL]\r\n"
    "KEY=CVOQEL120-DATA-UPDATE-1.0\r\n"
    "COMMENT=2026年12月のデータ更新です。\\n人工衛星と新星の資料を更新します。\r\n"
    "SECTION1=人工衛星\r\n"
    "SECTION2=新星\r\n"
    "SECTION3=表示\r\n"
    "[人工衛星]\r\n"
    "NAME=人工衛星軌道要素\r\n"
    "FILE=DERAVE7:satellite\\衛星.tle\r\n"
    "DATA=衛星\\satellite.tle\r\n"
    "SIZE=2048\r\n"
    "DATE=2026年12月06日\r\n"
    "[新星]\r\n"
    "NAME=新星・超新星\r\n"
    "FILE=DERAVE7:star\\nova.dat\r\n"
    "DATA=nova.dat\r\n"
    "SIZE=1024\r\n"
    "DATE=2026/12/03\r\n"
    "OBJECT=Star.Nova\r\n"
    "[表示]\r\n"
    "NAME=ソース表示設定\r\n"
    "FILE=CVOQEL12:表示\\ソース.dat\r\n"
    "DATA=表示.dat\r\n"
    "SIZE=100\r\n"
    "DATE=2026年11月30日\r\n";

// The data files beside the catalogue (DATA), and where they are installed.
const struct {
  const char* data;
  const char* target;  // below $XDG_DATA_HOME/Kestrelle
  const char* file;    // FILE: the installed date's value name
  const char* date;    // recorded: the date number's text, what follows the day included
} kItems[] = {
    {"衛星/satellite.tle", "CorCvo/7.0/satellite/衛星.tle", "DERAVE7:satellite\\衛星.tle",
     "20261206日"},
    {"nova.dat", "CorCvo/7.0/star/nova.dat", "DERAVE7:star\\nova.dat", "20261203"},
    {"表示.dat", "cvoqel12/表示/ソース.dat", "CVOQEL12:表示\\ソース.dat", "20261130日"},
};

// nginx's access log writes bytes beyond ASCII as "\xHH".
std::string AsLogged(const std::string& text) {
  std::string out;
  for (char c : text)
    out += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c)
                                                : Format("\\x%02X", static_cast<unsigned char>(c));
  return out;
}

std::string DataBytes(const char* data) { return std::string("bytes of ") + data + "\n"; }

std::vector<std::string> Lines(const std::string& text, const std::string& prefix = "") {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(prefix)) lines.push_back(line);
  return lines;
}

// The scan's check-list rows in the output of `devidu scan` or `update`.
std::vector<std::string> Rows(const std::string& output) {
  std::vector<std::string> rows;
  for (const std::string& line : Lines(output))
    if (line.starts_with("[x] ") || line.starts_with("[ ] ") || line.starts_with("[-] "))
      rows.push_back(line);
  return rows;
}

class CodePageEndToEnd : public ::testing::Test {
 protected:
  test::SandboxHome home;
  int runs = 0;

  // The catalogue in `encoding` with its data files, in a folder of its own
  // below `root`; returns the catalogue's path.
  static std::string PutCatalogue(const std::string& root, const std::string& encoding) {
    const std::string bytes = encoding == "UTF-8"      ? std::string(kCatalogue)
                              : encoding == "UTF-16LE" ? test::Utf16LeWithBom(kCatalogue)
                                                       : test::EncodeAs(kCatalogue, encoding);
    const std::string folder = root + "/" + encoding;
    for (const auto& item : kItems) {
      fs::create_directories(fs::path(folder + "/" + item.data).parent_path());
      EXPECT_TRUE(platform::WriteFileAtomic(folder + "/" + item.data, DataBytes(item.data)));
    }
    EXPECT_TRUE(platform::WriteFileAtomic(folder + "/update.ini", bytes));
    return folder + "/update.ini";
  }

  test::RunResult Devidu(const std::vector<std::string>& args) {
    return test::RunDevidu(args, home.Root() + Format("/run%d.out", ++runs));
  }

  std::string Installed(const char* target) const {
    return platform::ReadFileBytes(home.DataHome() + "/Kestrelle/" + target).value_or("<missing>");
  }
  static std::string StoredDate(const std::string& name) {
    return UnderRoot0([&] { return CRegistry::ReadText("Cvoelu", name); });
  }

  // Every item installed from the catalogue, with its date recorded.
  void ExpectInstalled() const {
    for (const auto& item : kItems) {
      SCOPED_TRACE(item.file);
      EXPECT_EQ(Installed(item.target), DataBytes(item.data));
      EXPECT_EQ(StoredDate(item.file), item.date);
    }
  }
};

// What `devidu catalogue` prints for the catalogue read right.
std::vector<std::string> ExpectedCatalogueLines(const std::string& dataHome) {
  const std::string k = dataHome + "/Kestrelle/";
  return {
      "人工衛星\t人工衛星軌道要素\tDERAVE7:satellite\\衛星.tle\t" + k +
          "CorCvo/7.0/satellite/衛星.tle\t20261206\t0\t1",
      "新星\t新星・超新星\tDERAVE7:star\\nova.dat\t" + k +
          "CorCvo/7.0/star/nova.dat\t20261203\t0\t1",
      "表示\tソース表示設定\tCVOQEL12:表示\\ソース.dat\t" + k +
          "cvoqel12/表示/ソース.dat\t20261130\t0\t1",
  };
}

TEST_F(CodePageEndToEnd, FileModeReadsCp932Utf8AndUtf16Alike) {
  const auto expectedLines = ExpectedCatalogueLines(home.DataHome());
  std::vector<std::string> firstRows;
  for (const char* encoding : {"CP932", "UTF-8", "UTF-16LE"}) {
    SCOPED_TRACE(encoding);
    const std::string catalogue = PutCatalogue(home.Path("cat"), encoding);
    const auto walk = Devidu({"catalogue", catalogue});
    EXPECT_EQ(walk.ExitCode, 0) << walk.Output;
    EXPECT_EQ(Lines(walk.Output), expectedLines);

    const auto scan = Devidu({"scan", "--file", catalogue});
    EXPECT_EQ(scan.ExitCode, 0) << scan.Output;
    const auto rows = Rows(scan.Output);
    ASSERT_EQ(rows.size(), 3u) << scan.Output;
    EXPECT_TRUE(rows[0].starts_with("[x] 人工衛星軌道要素 ")) << rows[0];
    EXPECT_TRUE(rows[0].ends_with("2KB  (2026年12月06日)")) << rows[0];
    EXPECT_TRUE(rows[2].starts_with("[x] ソース表示設定 ")) << rows[2];
    if (firstRows.empty()) firstRows = rows;
    EXPECT_EQ(rows, firstRows);
  }

  // Installing from the CP932 catalogue finds the data beside it (a
  // Japanese folder name in DATA) and records every date.
  const auto update = Devidu({"update", "--file", home.Path("cat/CP932/update.ini"), "--yes"});
  EXPECT_EQ(update.ExitCode, 0) << update.Output;
  ExpectInstalled();
}

TEST_F(CodePageEndToEnd, Cp932CatalogueOverHttpScansInstallsAndChecks) {
  test::TestServers servers;
  DEVIDU_REQUIRE_TEST_SERVERS(servers);
  const std::string dir = "codepage-" + std::to_string(::getpid());
  const std::string catalogue = PutCatalogue(servers.Docroot + "/" + dir, "CP932");
  const std::string url = servers.HttpUrl(dir + "/CP932/update.ini");

  const auto before = Devidu({"check", "--url", url});
  EXPECT_EQ(before.ExitCode, 0) << before.Output;  // new data
  EXPECT_EQ(Lines(before.Output, "new data"), std::vector<std::string>{"new data (0)"});

  const auto update = Devidu({"update", "--url", url, "--yes"});
  EXPECT_EQ(update.ExitCode, 0) << update.Output;
  const auto rows = Rows(update.Output);
  ASSERT_EQ(rows.size(), 3u) << update.Output;
  EXPECT_TRUE(rows[0].starts_with("[x] 人工衛星軌道要素 ")) << rows[0];
  EXPECT_TRUE(rows[1].starts_with("[x] 新星・超新星 ")) << rows[1];
  ExpectInstalled();
  // The data-file URLs went out as UTF-8, the automatic code page's form.
  const std::string log = platform::ReadFileBytes(servers.AccessLog).value_or("");
  EXPECT_NE(log.find(AsLogged("GET /" + dir + "/CP932/衛星/satellite.tle HTTP/1.0\" 200")),
            std::string::npos)
      << log;

  const auto after = Devidu({"check", "--url", url});
  EXPECT_EQ(after.ExitCode, 1) << after.Output;  // nothing new
  fs::remove_all(servers.Docroot + "/" + dir);
}

TEST_F(CodePageEndToEnd, CodePageSettingForcesAReading) {
  const std::string cat = home.Path("cat");
  const std::string cp932 = PutCatalogue(cat, "CP932");
  const std::string utf8 = PutCatalogue(cat, "UTF-8");
  const std::string eucJp = PutCatalogue(cat, "EUC-JP");
  const auto expectedLines = ExpectedCatalogueLines(home.DataHome());
  const struct {
    const char* setting;
    std::string catalogue;
    bool readRight;
  } cases[] = {
      {"auto", cp932, true},  {"utf-8", cp932, false},          {"UTF-8", utf8, true},
      {"cp932", utf8, false}, {"cp932", cp932, true},           {"EUC-JP", eucJp, true},
      {"auto", eucJp, false}, {"no-such-charset", cp932, true},  // unknown: automatic
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " " + c.catalogue);
    CRegistry::Write("Network", "CodePage", c.setting);
    const auto walk = Devidu({"catalogue", c.catalogue});
    EXPECT_EQ(walk.ExitCode, 0) << walk.Output;  // the header is ASCII: a catalogue either way
    if (c.readRight) {
      EXPECT_EQ(Lines(walk.Output), expectedLines);
    } else {
      EXPECT_EQ(walk.Output.find("人工衛星軌道要素"), std::string::npos) << walk.Output;
    }
  }
}

TEST_F(CodePageEndToEnd, CodePageSettingAppliesToDownloads) {
  test::TestServers servers;
  DEVIDU_REQUIRE_TEST_SERVERS(servers);
  const std::string dir = "codepage-setting-" + std::to_string(::getpid());
  PutCatalogue(servers.Docroot + "/" + dir, "EUC-JP");
  const std::string url = servers.HttpUrl(dir + "/EUC-JP/update.ini");
  for (const char* setting : {"auto", "euc-jp"}) {
    SCOPED_TRACE(setting);
    CRegistry::Write("Network", "CodePage", setting);
    const auto scan = Devidu({"scan", "--url", url});
    if (setting == std::string("auto")) {
      EXPECT_EQ(scan.Output.find("新星・超新星"), std::string::npos) << scan.Output;
    } else {
      const auto rows = Rows(scan.Output);
      ASSERT_EQ(rows.size(), 3u) << scan.Output;
      EXPECT_TRUE(rows[1].starts_with("[x] 新星・超新星 ")) << rows[1];
    }
  }
  fs::remove_all(servers.Docroot + "/" + dir);
}

// A process whose locale is not UTF-8 keeps reading 8-bit text in the
// locale's own character set, and writes its lines in it: an EUC-JP
// terminal shows the rows, results and messages.
TEST_F(CodePageEndToEnd, EucJpLocaleReadsEucJpCatalogues) {
  if (locale_t l = ::newlocale(LC_CTYPE_MASK, kEucJpLocale, nullptr)) {
    ::freelocale(l);
  } else {
    GTEST_SKIP() << "locale " << kEucJpLocale
                 << " is missing; the test set-up makes it (localedef -i ja_JP -f EUC-JP)";
  }
  const std::string catalogue = PutCatalogue(home.Path("cat"), "EUC-JP");
  const std::string cp932 = PutCatalogue(home.Path("cat"), "CP932");
  test::ScopedEnv locale("LC_ALL", kEucJpLocale);

  const auto walk = Devidu({"catalogue", catalogue});
  EXPECT_EQ(walk.ExitCode, 0) << walk.Output;
  std::vector<std::string> expected = ExpectedCatalogueLines(home.DataHome());
  for (std::string& line : expected) line = test::EncodeAs(line, "EUC-JP");
  EXPECT_EQ(Lines(walk.Output), expected);
  // CP932 is not what this locale's 8-bit text is.
  const auto other = Devidu({"catalogue", cp932});
  EXPECT_EQ(other.Output.find(test::EncodeAs("人工衛星軌道要素", "EUC-JP")), std::string::npos)
      << other.Output;

  const auto update = Devidu({"update", "--file", catalogue, "--yes"});
  EXPECT_EQ(update.ExitCode, 0) << update.Output;
  ExpectInstalled();
  EXPECT_NE(update.Output.find(test::EncodeAs("[x] 人工衛星軌道要素 ", "EUC-JP")), std::string::npos)
      << update.Output;
  EXPECT_NE(update.Output.find(test::EncodeAs("status: 更新が完了しました", "EUC-JP")),
            std::string::npos)
      << update.Output;

  // A message on stderr, and a character EUC-JP lacks (the catalogue's
  // name is UTF-8 here, read as UTF-8 by the setting) as '?'.
  const auto missing = Devidu({"scan", "--file", home.Path("nowhere.ini")});
  EXPECT_EQ(missing.ExitCode, 3);
  EXPECT_NE(missing.Output.find("devidu: [30165] " + test::EncodeAs("指定された更新ファイルが見つかりません。", "EUC-JP")),
            std::string::npos)
      << missing.Output;
  CRegistry::Write("Network", "CodePage", "utf-8");
  const std::string odd = home.WriteFile(
      "cat/odd.ini",
      "[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\nSECTION1=Odd\n[Odd]\nNAME=星☄データ\n"
      "FILE=DERAVE7:star\\a.dat\nDATA=a.dat\nSIZE=1\nDATE=2026/12/01\n");
  const auto comet = Devidu({"catalogue", odd});
  EXPECT_EQ(comet.ExitCode, 0) << comet.Output;
  EXPECT_NE(comet.Output.find("Odd\t" + test::EncodeAs("星", "EUC-JP") + "?" +
                              test::EncodeAs("データ", "EUC-JP") + "\t"),
            std::string::npos)
      << comet.Output;
}

}  // namespace
}  // namespace devidu
