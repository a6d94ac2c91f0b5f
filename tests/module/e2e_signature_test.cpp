// Signed catalogues through the binary: minisign (the publisher's tool)
// makes the keys and signatures, the keys lie in the test's XDG folders, and
// `devidu update --json` (or `devidu check`) reads the catalogue from a
// file, over HTTP or over HTTPS from nginx. Each row is judged by the exit
// code, the rows listed, what is installed, the message shown and the
// serial recorded afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "devidu/host/CRegistry.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Sha256.h"
#include "devidu/platform/Text.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Encodings.h"
#include "tests/support/SandboxHome.h"
#include "tests/support/TestServers.h"

// The rows name only what differs from the default row; GCC would warn
// about every member a designated initializer leaves to its default.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace devidu {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::Format;

// minisign runs as a separate program from this path; the fixture's SetUp fails its tests when it
// is absent.
constexpr const char* kMinisign = "/usr/bin/minisign";
// Section where an accepted catalogue's serial is recorded, keyed by the catalogue's canonical
// path for files or its URL for network sources.
constexpr const char* kSerialSection = "CatalogueSerial";
// The SIZE and SHA256 lines are computed from these bytes, so the bodies can change without
// touching the catalogue text.
constexpr const char* kNovaData = "nova v2: 3 new novae\n";
constexpr const char* kRedSpotData = "red spot longitude table 2026\n";
// Where the entries' FILE values put the data under the data home; each row checks whether these
// exist.
constexpr const char* kNovaTarget = "Kestrelle/CorCvo/7.0/star/nova.dat";
constexpr const char* kRedSpotTarget = "Kestrelle/CorCvo/7.0/solar/redspot.dat";

// Hex SHA-256 of `bytes`, used for the catalogue's SHA256 lines and for the seal command's
// expected output.
std::string Sha256Of(const std::string& bytes) {
  platform::Sha256 hash;
  hash.Update(bytes.data(), bytes.size());
  return hash.HexDigest();
}

// Two entries; the second one's digest may be left out.
std::string MakeCatalogue(bool redSpotDigest) {
  // The signed bytes are exactly this text, so every tamper edit is applied only after signing.
  std::string text =
      "[GLOBAL]\r\nKEY=CVOQEL120-DATA-UPDATE-1.0\r\nCOMMENT=署名のテスト\r\n"
      "SECTION1=Nova\r\nSECTION2=RedSpot\r\n";
  text += Format(
      "[Nova]\r\nNAME=新星データ\r\nFILE=DERAVE7:star\\nova.dat\r\nDATA=nova.dat\r\n"
      "SIZE=%zu\r\nDATE=2026/12/03\r\nSHA256=%s\r\n",
      std::string(kNovaData).size(), Sha256Of(kNovaData).c_str());
  text += Format(
      "[RedSpot]\r\nNAME=大赤斑\r\nFILE=DERAVE7:solar\\redspot.dat\r\nDATA=redspot.dat\r\n"
      "SIZE=%zu\r\nDATE=2026/12/03\r\n",
      std::string(kRedSpotData).size());
  // Left out only by the row that expects RedSpot alone to fail under a signature.
  if (redSpotDigest) text += "SHA256=" + Sha256Of(kRedSpotData) + "\r\n";
  return text;
}

// Runs minisign with `args`, its output going to `log`; callers judge the exit code themselves.
test::RunResult Minisign(const std::vector<std::string>& args, const std::string& log) {
  std::vector<std::string> argv = {kMinisign};
  argv.insert(argv.end(), args.begin(), args.end());
  return test::RunToEnd(argv, log);
}

// StartCheck runs `devidu check --url` over HTTP and installs nothing; the other sources run
// `devidu update`.
enum class Source { File, Http, Https, StartCheck };
// Other signs with a key pair that is never installed as trusted; None publishes no .minisig file
// at all.
enum class Signer { Trusted, Other, None };

// The defaults describe a file catalogue signed by the trusted key with serial 5 that verifies,
// installs both entries and records serial 5; each row overrides only what differs.
struct Row {
  const char* name;
  Source source = Source::File;
  Signer signer = Signer::Trusted;
  // The trusted comment signed with the catalogue; rows change serial and expiry here, while
  // changeComment edits it after signing.
  std::string comment = "serial=5 expires=2099-12-31";
  bool legacy = false;     // minisign -l: the legacy "Ed" form
  bool installKey = true;  // the trusted key is installed
  bool adminKey = false;   // ... in XDG_CONFIG_DIRS rather than XDG_CONFIG_HOME
  bool proxy = false;      // network rows: through tinyproxy
  std::string policy;      // Network/Signature, "" unset
  bool redSpotDigest = true;
  // Changes what the server or the folder holds after signing.
  std::function<void(std::string& catalogue, std::string& signature)> tamper;
  // A serial written into the record before the run, under the same key the run reads.
  std::optional<std::string> recordedBefore;
  // Expected.
  int exitCode = 0;
  int messageId = 0;  // the catalogue's refusal, or the RedSpot entry's failure
  bool novaInstalled = true;
  bool redSpotInstalled = true;
  // The serial expected in the record after the run; nullopt means no record at all.
  std::optional<std::string> recordedAfter = "5";
  const char* state = "verified";  // the JSON's signature.state
};

// A row whose catalogue is refused with `messageId`: nothing installed,
// no serial recorded.
Row Refused(Row row, int messageId) {
  row.exitCode = 3;
  row.messageId = messageId;
  row.novaInstalled = false;
  row.redSpotInstalled = false;
  // A refused catalogue must record nothing, even though its signed comment carries serial=5.
  row.recordedAfter = std::nullopt;
  row.state = "refused";
  return row;
}

// Makes two key pairs per test in a sandbox apart from each row's home, so a row trusts only the
// public key it copies in.
class SignedCatalogues : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::FileExists(kMinisign)) << "minisign is a test package (scripts/setup.sh)";
    for (const char* name : {"trusted", "other"}) {
      const std::string pub = keys.Path(std::string(name) + ".pub");
      // -G makes a pair, -W without a password so later signing needs no input, -p and -s name the
      // public and secret key files.
      const auto made =
          Minisign({"-G", "-W", "-p", pub, "-s", keys.Path(std::string(name) + ".key")},
                   keys.Path("minisign.log"));
      ASSERT_EQ(made.ExitCode, 0) << made.Output;
    }
  }

  // Publishes a row's catalogue, signature and data into `folder`; false
  // (with the failure reported) when that did not work.
  bool Publish(const Row& row, const std::string& folder) {
    fs::create_directories(folder);
    std::string catalogue = MakeCatalogue(row.redSpotDigest);
    const std::string path = folder + "/update.ini";
    // Catalogue and data files are written first; signing reads the catalogue from disk.
    bool ok = platform::WriteFileAtomic(path, catalogue) &&
              platform::WriteFileAtomic(folder + "/nova.dat", kNovaData) &&
              platform::WriteFileAtomic(folder + "/redspot.dat", kRedSpotData);
    std::string signature;
    if (ok && row.signer != Signer::None) {
      // -S signs the file given with -m using the secret key of -s, with `comment` as the trusted
      // comment; minisign writes the signature to path + ".minisig".
      std::vector<std::string> args = {
          "-S",       "-s", keys.Path(row.signer == Signer::Trusted ? "trusted.key" : "other.key"),
          "-m",       path, "-t",
          row.comment};
      if (row.legacy) args.push_back("-l");
      const auto signed_ = Minisign(args, keys.Path("minisign.log"));
      EXPECT_EQ(signed_.ExitCode, 0) << signed_.Output;
      ok = signed_.ExitCode == 0;
      // Read back so the tamper step can edit it as text.
      signature = platform::ReadFileBytes(path + ".minisig").value_or("");
    }
    if (ok && row.tamper) {
      row.tamper(catalogue, signature);
      // The signature file is rewritten only when one was made, so a None row still ends without
      // any .minisig.
      ok = platform::WriteFileAtomic(path, catalogue) &&
           (row.signer == Signer::None || platform::WriteFileAtomic(path + ".minisig", signature));
    }
    // A failure is reported here; the caller skips the row with continue.
    EXPECT_TRUE(ok) << "publishing into " << folder;
    return ok;
  }

  test::SandboxHome keys;  // the publisher's keys, outside every row's home
};

TEST_F(SignedCatalogues, TableThroughTheBinary) {
  test::TestServers servers;
  DEVIDU_REQUIRE_TEST_SERVERS(servers);
  // The child inherits this variable, so it trusts the test servers' CA for the HTTPS row.
  test::ScopedEnv trust("SSL_CERT_FILE", servers.CaFile);

  // Offset 9 is the last digit of "2026/12/03"; its first match lies in Nova's section and becomes
  // "2026/12/04", one byte the signature no longer covers.
  const auto changeOneByte = [](std::string& catalogue, std::string&) {
    catalogue[catalogue.find("2026/12/03") + 9] = '4';
  };
  // Changes the trusted comment inside the signature file, which the signature also covers, so the
  // row expects a refusal.
  const auto changeComment = [](std::string&, std::string& signature) {
    signature.replace(signature.find("serial=5"), 8, "serial=9");
  };
  // Keeps the line layout of a signature file but none of its content is a signature.
  const auto garbage = [](std::string&, std::string& signature) {
    signature = "untrusted comment: x\nnot base64\ntrusted comment: serial=5\nxx\n";
  };

  // The signed start-up check keeps the default recordedAfter of "5": check records the serial
  // though it installs nothing; tampered, it records nothing.
  Row rows[] = {
      {.name = "signed, file"},
      {.name = "signed, http", .source = Source::Http},
      {.name = "signed, http through the proxy: the signature too",
       .source = Source::Http,
       .proxy = true},
      {.name = "signed, https, the administrator's key, expiry with a time",
       .source = Source::Https,
       .comment = "serial=5 expires=2099-01-01T00:00:00Z",
       .adminKey = true},
      {.name = "signed, start-up check",
       .source = Source::StartCheck,
       .novaInstalled = false,
       .redSpotInstalled = false},
      {.name = "start-up check, one byte changed",
       .source = Source::StartCheck,
       .tamper = changeOneByte,
       .exitCode = 3,
       .messageId = 30212,
       .novaInstalled = false,
       .redSpotInstalled = false,
       .recordedAfter = std::nullopt},
      Refused({.name = "one byte of the catalogue changed", .tamper = changeOneByte}, 30212),
      Refused({.name = "signed by an unknown key", .signer = Signer::Other}, 30212),
      Refused({.name = "signature file is not a signature", .tamper = garbage}, 30212),
      Refused(
          {.name = "signature file missing, http", .source = Source::Http, .signer = Signer::None},
          30211),
      {.name = "legacy Ed form", .legacy = true},
      Refused({.name = "trusted comment changed", .tamper = changeComment}, 30212),
      {.name = "no key installed, no signature: as before",
       .signer = Signer::None,
       .installKey = false,
       .recordedAfter = std::nullopt,
       .state = "unchecked"},
      {.name = "serial lower than recorded",
       .recordedBefore = "7",
       .exitCode = 3,
       .messageId = 30213,
       .novaInstalled = false,
       .redSpotInstalled = false,
       .recordedAfter = "7",
       .state = "refused"},
      {.name = "serial equal to recorded", .recordedBefore = "5"},
      {.name = "serial higher than recorded", .recordedBefore = "4"},
      Refused({.name = "expired", .comment = "serial=5 expires=2020-01-01"}, 30214),
      {.name = "an entry without SHA256 under a signature",
       .redSpotDigest = false,
       .exitCode = 3,
       .messageId = 30215,
       .redSpotInstalled = false},
      {.name = "Signature=off: unsigned with a key installed",
       .signer = Signer::None,
       .policy = "off",
       .recordedAfter = std::nullopt,
       .state = "off"},
  };

  // Numbers the rows so each network row publishes into its own docroot folder; the pid keeps test
  // processes sharing the docroot apart.
  int index = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ++index;
    // Each row builds its own SandboxHome, and every key and setting below is put in place after
    // it.
    test::SandboxHome home;
    if (row.installKey) {
      const std::string folder =
          (row.adminKey ? home.SystemConfig() : home.ConfigHome()) + "/Kestrelle/trusted-keys";
      fs::create_directories(folder);
      // Named vendor.pub because the verified rows check that the reported keyFile ends with that
      // name.
      fs::copy_file(keys.Path("trusted.pub"), folder + "/vendor.pub");
    }
    if (!row.policy.empty()) CRegistry::Write("Network", "Signature", row.policy);
    // Proxy settings for the run; afterwards the proxy's log must show the signature request too.
    if (row.proxy) {
      CRegistry::Write("Cvoelu", "UseProxy", "1");
      CRegistry::Write("Cvoelu", "ProxyAddress", "127.0.0.1");
      CRegistry::Write("Cvoelu", "ProxyPort", std::to_string(servers.ProxyPort));
    }

    std::string location;  // the catalogue's URL or path
    std::string recordName;
    // File rows key the record by the catalogue's canonical path, network rows by the URL as
    // given; recordedBefore is written under the same key the run reads.
    if (row.source == Source::File) {
      const std::string folder = home.Path("stick");
      // Publish has already reported the failure; the row is skipped.
      if (!Publish(row, folder)) continue;
      location = folder + "/update.ini";
      recordName = fs::canonical(location).string();
    } else {
      const std::string name = Format("signed-%d-%d", static_cast<int>(::getpid()), index);
      if (!Publish(row, servers.Docroot + "/" + name)) continue;
      location = row.source == Source::Https ? servers.HttpsUrl(name + "/update.ini")
                                             : servers.HttpUrl(name + "/update.ini");
      recordName = location;
    }
    if (row.recordedBefore) CRegistry::Write(kSerialSection, recordName, *row.recordedBefore);

    test::ChildOptions options;
    options.ErrorFile = home.Path("stderr.txt");
    test::RunResult result;
    // check prints a single line, "new data (0)" on success and "check failed (-1)" otherwise, and
    // the whole of stdout is compared.
    if (row.source == Source::StartCheck) {
      result =
          test::RunDevidu({"check", "--url", location, "-v"}, home.Path("stdout.txt"), options);
      EXPECT_EQ(result.Output, row.exitCode == 0 ? "new data (0)\n" : "check failed (-1)\n");
    } else {
      result = test::RunDevidu({"update", "--yes", "--json", "-v",
                                row.source == Source::File ? "--file" : "--url", location},
                               home.Path("stdout.txt"), options);
      json document;
      // parse throws on bad JSON; the assertion then ends the whole test, skipping the rows after
      // this one.
      ASSERT_NO_THROW(document = json::parse(result.Output)) << result.Output;
      EXPECT_EQ(document["exitCode"], row.exitCode);
      const json& signature = document["signature"];
      EXPECT_EQ(signature["state"], row.state) << signature.dump();
      // A refused catalogue lists nothing; an accepted one both entries.
      const bool refused = std::string(row.state) == "refused";
      // Asserted before entries[0] and [1] are indexed.
      ASSERT_EQ(document["entries"].size(), refused ? 0u : 2u) << result.Output;
      if (refused) {
        EXPECT_EQ(document["failure"]["id"], row.messageId);
        EXPECT_EQ(signature["messageId"], row.messageId);
        EXPECT_FALSE(signature["cause"].get<std::string>().empty());
        EXPECT_NE(document["failure"]["cause"].get<std::string>().find("signature"),
                  std::string::npos)
            << document["failure"].dump();
      } else if (row.messageId != 0) {
        // The entry without a digest failed with its own message; the other
        // was installed.
        EXPECT_EQ(document["entries"][1]["outcome"], "failed");
        EXPECT_EQ(document["entries"][1]["message"]["id"], row.messageId);
        EXPECT_EQ(document["entries"][0]["outcome"], "installed");
        EXPECT_EQ(document["result"], "items-failed");
      } else {
        EXPECT_EQ(document["result"], "completed");
      }
      // A verified row reports serial 5 from its comment and the serial recorded before the run.
      if (std::string(row.state) == "verified") {
        EXPECT_EQ(signature["keyFile"].get<std::string>().ends_with("/vendor.pub"), true);
        EXPECT_EQ(signature["serial"], 5);
        if (row.recordedBefore) {
          EXPECT_EQ(signature["recordedSerial"], std::stoi(*row.recordedBefore));
        }
      }
      // The lower-serial row is refused yet still reports both serials.
      if (row.messageId == 30213) {
        EXPECT_EQ(signature["serial"], 5);
        EXPECT_EQ(signature["recordedSerial"], 7);
      }
      // The expiry is reported as written in the trusted comment.
      if (row.messageId == 30214) {
        EXPECT_EQ(signature["expires"], "2020-01-01");
      }
    }
    // Checked for every source, the check command included.
    EXPECT_EQ(result.ExitCode, row.exitCode) << result.Errors;
    if (row.proxy) {
      const std::string log = platform::ReadFileBytes(servers.ProxyLog).value_or("");
      // The signature's URL is the catalogue's plus ".minisig"; finding its request line in the
      // proxy's log shows it too went through the proxy.
      EXPECT_NE(log.find("GET " + location + ".minisig HTTP/1.0"), std::string::npos) << log;
    }
    // Every command prints its message boxes as "devidu: [ID] TEXT".
    if (row.messageId != 0) {
      // A row with a message expects it on stderr; any other row expects no message line at all.
      EXPECT_NE(result.Errors.find(Format("devidu: [%d] ", row.messageId)), std::string::npos)
          << result.Errors;
    } else {
      EXPECT_EQ(result.Errors.find("devidu: ["), std::string::npos) << result.Errors;
    }
    const bool off = row.policy == "off";
    // The warning must appear exactly when the policy is off.
    EXPECT_EQ(result.Errors.find("signatures are not checked") != std::string::npos, off)
        << result.Errors;

    EXPECT_EQ(platform::FileExists(home.DataHome() + "/" + kNovaTarget), row.novaInstalled);
    EXPECT_EQ(platform::FileExists(home.DataHome() + "/" + kRedSpotTarget), row.redSpotInstalled);
    std::string recorded;
    // Read returns 1 only when the key exists, so no record compares as nullopt.
    const bool isRecorded = CRegistry::Read(kSerialSection, recordName, "", recorded) == 1;
    EXPECT_EQ(isRecorded ? std::optional<std::string>(recorded) : std::nullopt, row.recordedAfter);
  }
}

// `devidu catalogue seal` on a catalogue as a Japanese system writes it:
// CP932 with CRLF line ends, one entry with a stale SIZE and SHA256, one
// without SHA256, one with a Japanese section name. Only the SIZE= and
// SHA256= lines change (one SHA256= line is added, after SIZE=); every
// other byte, comment and blank stays.
TEST(CatalogueSeal, RewritesOnlySizeAndDigestLinesOfACp932CrlfCatalogue) {
  test::SandboxHome home;
  const std::string nova = "new nova data\n";
  const std::string comet = "comet elements, longer than before\n";
  // Written with the source's own encoding, so its size is the byte count of those three
  // characters.
  const std::string spot = "大赤斑";  // bytes of its own
  home.WriteFile("pub/data/nova.dat", nova);
  home.WriteFile("pub/data/solar/comet.dat", comet);
  home.WriteFile("pub/data/spot.dat", spot);

  // Encoded as CP932; Nova's SIZE has spaces around '=', COMET has no SHA256 line, and the third
  // section lists DATE before SIZE and is followed by a comment.
  const std::string before = test::EncodeAs(
      "; 配布用の更新ファイル\r\n"
      "[GLOBAL]\r\n"
      "KEY=CVOQEL120-DATA-UPDATE-1.0\r\n"
      "COMMENT=今月のデータ更新です\r\n"
      "SECTION1=Nova\r\n"
      "SECTION2=COMET\r\n"
      "SECTION3=大赤斑\r\n"
      "\r\n"
      "[Nova]\r\n"
      "NAME=新星データ\r\n"
      "FILE=DERAVE7:star\\nova.dat\r\n"
      "DATA=data\\nova.dat\r\n"
      "SIZE = 1\r\n"
      "DATE=2026/12/03\r\n"
      "SHA256=0000000000000000000000000000000000000000000000000000000000000000\r\n"
      "\r\n"
      "[COMET]\r\n"
      "NAME=彗星軌道要素\r\n"
      "FILE=DERAVE7:solar\\comet.dat\r\n"
      "DATA=data\\solar\\comet.dat\r\n"
      "SIZE=2\r\n"
      "DATE=2026/12/01\r\n"
      "\r\n"
      "[大赤斑]\r\n"
      "NAME=大赤斑の経度\r\n"
      "FILE=DERAVE7:solar\\spot.dat\r\n"
      "DATA=data\\spot.dat\r\n"
      "DATE=2026/12/02\r\n"
      "SIZE=999999\r\n"
      "; おわり\r\n",
      "CP932");
  // Nova's SIZE keeps its spacing and its SHA256 line is rewritten in place; the other two gain an
  // SHA256 line right after SIZE, so COMET's lands before its DATE and the third section's before
  // the closing comment.
  const std::string expected = test::EncodeAs(
      "; 配布用の更新ファイル\r\n"
      "[GLOBAL]\r\n"
      "KEY=CVOQEL120-DATA-UPDATE-1.0\r\n"
      "COMMENT=今月のデータ更新です\r\n"
      "SECTION1=Nova\r\n"
      "SECTION2=COMET\r\n"
      "SECTION3=大赤斑\r\n"
      "\r\n"
      "[Nova]\r\n"
      "NAME=新星データ\r\n"
      "FILE=DERAVE7:star\\nova.dat\r\n"
      "DATA=data\\nova.dat\r\n" +
          Format("SIZE = %zu\r\n", nova.size()) +
          "DATE=2026/12/03\r\n"
          "SHA256=" +
          Sha256Of(nova) +
          "\r\n"
          "\r\n"
          "[COMET]\r\n"
          "NAME=彗星軌道要素\r\n"
          "FILE=DERAVE7:solar\\comet.dat\r\n"
          "DATA=data\\solar\\comet.dat\r\n" +
          Format("SIZE=%zu\r\n", comet.size()) + "SHA256=" + Sha256Of(comet) + "\r\n" +
          "DATE=2026/12/01\r\n"
          "\r\n"
          "[大赤斑]\r\n"
          "NAME=大赤斑の経度\r\n"
          "FILE=DERAVE7:solar\\spot.dat\r\n"
          "DATA=data\\spot.dat\r\n"
          "DATE=2026/12/02\r\n" +
          Format("SIZE=%zu\r\n", spot.size()) + "SHA256=" + Sha256Of(spot) + "\r\n" +
          "; おわり\r\n",
      "CP932");
  const std::string path = home.WriteFile("pub/update.ini", before);

  test::ChildOptions options;
  options.ErrorFile = home.Path("stderr.txt");
  // Prints one tab-separated line per entry in catalogue order: section, size, digest.
  const auto sealed = test::RunDevidu({"catalogue", "seal", path}, home.Path("out.txt"), options);
  EXPECT_EQ(sealed.ExitCode, 0) << sealed.Errors;
  EXPECT_EQ(sealed.Output, Format("Nova\t%zu\t%s\nCOMET\t%zu\t%s\n大赤斑\t%zu\t%s\n", nova.size(),
                                  Sha256Of(nova).c_str(), comet.size(), Sha256Of(comet).c_str(),
                                  spot.size(), Sha256Of(spot).c_str()));
  // Compared byte for byte, so encoding, CRLF ends, comments and blank lines must all survive.
  EXPECT_EQ(platform::ReadFileBytes(path).value_or(""), expected);

  // Sealing again changes nothing; a missing data file fails and writes
  // nothing.
  const auto again = test::RunDevidu({"catalogue", "seal", path}, home.Path("out.txt"), options);
  EXPECT_EQ(again.ExitCode, 0) << again.Errors;
  // A second seal finds nothing stale and leaves the file byte for byte as it was.
  EXPECT_EQ(platform::ReadFileBytes(path).value_or(""), expected);
  fs::remove(home.Path("pub/data/spot.dat"));
  const auto missing = test::RunDevidu({"catalogue", "seal", path}, home.Path("out.txt"), options);
  // With spot.dat gone, sealing exits with 3, names the missing file, and the check below shows it
  // rewrites none of the file, the Nova and COMET lines included.
  EXPECT_EQ(missing.ExitCode, 3);
  EXPECT_NE(missing.Errors.find("spot.dat"), std::string::npos) << missing.Errors;
  EXPECT_EQ(platform::ReadFileBytes(path).value_or(""), expected);

  // The listing form still works beside the seal form.
  const auto listed = test::RunDevidu({"catalogue", path}, home.Path("out.txt"), options);
  EXPECT_EQ(listed.ExitCode, 0) << listed.Errors;
  // The name is stored as CP932 but found in the output as written in this source, so the listing
  // converts it.
  EXPECT_NE(listed.Output.find("Nova\t新星データ"), std::string::npos) << listed.Output;
}

// `devidu keys`: the keys of both folders with their ids, a file that is not
// a key, and the policy in force.
TEST(TrustedKeys, KeysListsEveryKeyFileAndThePolicy) {
  test::SandboxHome home;
  test::ChildOptions options;
  options.ErrorFile = home.Path("stderr.txt");
  const auto none = test::RunDevidu({"keys"}, home.Path("out.txt"), options);
  EXPECT_EQ(none.ExitCode, 0);
  // With no key folders yet: policy auto and no trusted key.
  EXPECT_NE(none.Output.find("policy: auto, no trusted key"), std::string::npos) << none.Output;

  const std::string user = home.ConfigHome() + "/Kestrelle/trusted-keys";
  const std::string admin = home.SystemConfig() + "/Kestrelle/trusted-keys";
  fs::create_directories(user);
  fs::create_directories(admin);
  ASSERT_EQ(Minisign({"-G", "-W", "-p", user + "/mine.pub", "-s", home.Path("mine.key")},
                     home.Path("m.log"))
                .ExitCode,
            0);
  ASSERT_EQ(Minisign({"-G", "-W", "-p", admin + "/vendor.pub", "-s", home.Path("vendor.key")},
                     home.Path("m.log"))
                .ExitCode,
            0);
  // Written by path under the sandbox; the listing below expects it in the `admin` folder, marked
  // invalid.
  home.WriteFile("etc-xdg/Kestrelle/trusted-keys/broken.pub", "untrusted comment: x\nAAAA\n");
  // The id minisign itself writes in the key's comment, a hexadecimal
  // number without leading zeros (15 digits or fewer for some keys), listed
  // in 16 digits.
  const auto idOf = [](const std::string& pub) {
    const std::string text = platform::ReadFileBytes(pub).value_or("");
    // The id follows "public key " (11 characters) up to the line end; "A1B2" would be listed as
    // "000000000000A1B2".
    const std::size_t at = text.find("public key ") + 11;
    const std::string digits = text.substr(at, text.find('\n', at) - at);
    return platform::Format("%016llX", std::stoull(digits, nullptr, 16));
  };
  const auto listed = test::RunDevidu({"keys"}, home.Path("out.txt"), options);
  EXPECT_EQ(listed.ExitCode, 0);
  // The user folder's key comes first, then the admin folder with broken.pub before vendor.pub;
  // the policy line ends the listing.
  EXPECT_EQ(listed.Output, idOf(user + "/mine.pub") + "\t" + user + "/mine.pub\n" + "invalid\t" +
                               admin + "/broken.pub\n" + idOf(admin + "/vendor.pub") + "\t" +
                               admin + "/vendor.pub\n" +
                               "policy: auto, catalogues must be signed by a trusted key\n");

  // Written after the keys exist: the policy then reads off despite two trusted keys.
  CRegistry::Write("Network", "Signature", "off");
  const auto off = test::RunDevidu({"keys"}, home.Path("out.txt"), options);
  EXPECT_NE(off.Output.find("policy: off, catalogue signatures are not checked"),
            std::string::npos);
  // The off policy also warns on stderr.
  EXPECT_NE(off.Errors.find("signatures are not checked"), std::string::npos);
}

}  // namespace
}  // namespace devidu
