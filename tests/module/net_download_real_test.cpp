// The catalogue and data-file downloads against the real nginx on loopback,
// over HTTP and over verified HTTPS (the fixture's test CA).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "devidu/net/CatalogueDownload.h"
#include "devidu/net/FileDownload.h"
#include "tests/support/RecordingFeedback.h"
#include "tests/support/SandboxHome.h"
#include "tests/support/TestServers.h"

namespace devidu::net {
namespace {

// Opened in binary mode so the comparison sees every byte as stored, with no line-end translation.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A fixed recurrence seeded per call gives the same bytes on every run. Bits 16 to 23 of each step
// become one byte, so seeds 1 and 2 give different bodies and swapped files would not match.
std::string Binary(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    bytes[i] = static_cast<char>(seed >> 16);
  }
  return bytes;
}

TEST(DownloadRealServers, CatalogueAndDataFilesArriveByteIdentical) {
  test::TestServers servers;
  DEVIDU_REQUIRE_TEST_SERVERS(servers);
  test::SandboxHome home;
  // Pointing SSL_CERT_FILE at the fixture's CA lets the HTTPS pass verify the server.
  test::ScopedEnv trust("SSL_CERT_FILE", servers.CaFile);

  // Lines ending in "\n" come back as they were, in a UTF-8 copy.
  const std::string catalogue =
      "[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\n\n[COMET]\nNAME=Comets\nDATA=elements\\comet.dat\n";
  const std::string comets = Binary(300000, 1);
  const std::string stars = Binary(25000, 2);
  std::filesystem::create_directories(servers.Docroot + "/dl/elements");
  test::PutDocrootFile(servers, "dl/catalogue.ini", catalogue);
  test::PutDocrootFile(servers, "dl/elements/comet.dat", comets);
  test::PutDocrootFile(servers, "dl/stars.dat", stars);

  // Both schemes run the same checks, each with fresh settings and feedback.
  for (const std::string& url :
       {servers.HttpUrl("dl/catalogue.ini"), servers.HttpsUrl("dl/catalogue.ini")}) {
    SCOPED_TRACE(url);
    ConnectionSettings settings;
    settings.Url = url;
    test::RecordingFeedback feedback;
    std::string path;
    ASSERT_EQ(GetNetworkControlFile(settings, feedback, {}, path), 1);
    EXPECT_EQ(ReadAll(path), "\xEF\xBB\xBF" + catalogue);

    // The backslash in the entry's Data is resolved against the catalogue URL's folder, so it is
    // fetched from dl/elements/comet.dat.
    std::vector<CUpdateObject> entries(2);
    entries[0].Data = "elements\\comet.dat";
    entries[0].Size = static_cast<std::uint32_t>(comets.size());
    entries[1].Data = "stars.dat";
    entries[1].Size = static_cast<std::uint32_t>(stars.size());
    std::string folder;
    // The predicate ticks every row, and the total is the sum of both sizes.
    ASSERT_EQ(DownloadAllFiles(
                  entries, [](std::size_t) { return true; }, settings,
                  entries[0].Size + entries[1].Size, feedback, folder),
              1);
    // LocalFile is filled in by DownloadAllFiles. Matching contents show neither binary body was
    // altered.
    EXPECT_EQ(ReadAll(entries[0].LocalFile), comets);
    EXPECT_EQ(ReadAll(entries[1].LocalFile), stars);
    EXPECT_TRUE(feedback.Messages.empty());
  }
}

}  // namespace
}  // namespace devidu::net
