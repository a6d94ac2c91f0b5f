// `devidu update` killed in the middle of a large item served by nginx
// (which honours Range and sends an ETag), then run again: the second run
// asks for the rest, nginx answers 206 with a fraction of the file, and the
// installed file is the served one byte for byte.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

#include "devidu/host/DataFolders.h"
#include "devidu/net/PartialDownload.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Text.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DistinctContent.h"
#include "tests/support/SandboxHome.h"
#include "tests/support/TestServers.h"

namespace devidu {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The status and the body bytes of the access log's lines for `path`.
std::vector<std::pair<int, std::uint64_t>> Served(const std::string& log, const std::string& path) {
  std::vector<std::pair<int, std::uint64_t>> lines;
  std::istringstream in(platform::ReadFileBytes(log).value_or(""));
  const std::regex line("\"GET " + path + " HTTP/1\\.0\" ([0-9]{3}) ([0-9]+)");
  std::smatch match;
  for (std::string text; std::getline(in, text);)
    if (std::regex_search(text, match, line))
      lines.emplace_back(std::stoi(match[1]), std::stoull(match[2]));
  return lines;
}

TEST(ResumeThroughNginx, ARunKilledAtEightyPercentIsFinishedByTheNextWithA206) {
  test::TestServers servers;
  DEVIDU_REQUIRE_TEST_SERVERS(servers);
  test::SandboxHome home;
  // The "slow" location sends 32 MB a second: a kill can land mid-body.
  const std::size_t size = 32 << 20;
  const std::string folder = "slow/resume-" + std::to_string(::getpid());
  const std::string body = test::DistinctContent(7, 'R', size);
  fs::create_directories(servers.Docroot + "/" + folder);
  test::PutDocrootFile(servers, folder + "/big.dat", body);
  test::PutDocrootFile(servers, folder + "/update.ini",
                       "[GLOBAL]\nKEY=CVOQEL120-DATA-UPDATE-1.0\nSECTION1=Big\n[Big]\nNAME=big\n"
                       "FILE=DERAVE7:big\\big.dat\nDATA=big.dat\nSIZE=" +
                           std::to_string(size) + "\nDATE=2026/12/01\n");
  const std::string target = EngineDataFolder() + "/big/big.dat";
  const std::string partial = net::PartialPathFor(target);
  const std::vector<std::string> update = {DEVIDU_EXE, "update", "--yes", "--url",
                                           servers.HttpUrl(folder + "/update.ini")};
  {
    test::ChildProcess run(update, home.Path("first.out"));
    const auto arrived = [&] {
      std::error_code error;
      const auto bytes = fs::file_size(partial, error);
      return error ? 0 : bytes;
    };
    while (!run.Ended() && arrived() < size * 8 / 10) std::this_thread::sleep_for(1ms);
    ASSERT_FALSE(run.Ended()) << "the download ended before it could be stopped\n" << run.Output();
    run.Kill(SIGKILL);
    run.Wait();
  }
  const std::uint64_t kept = fs::file_size(partial);
  EXPECT_GE(kept, size * 7 / 10);
  EXPECT_LT(kept, size);
  ASSERT_TRUE(net::ReadResumeRecord(partial)) << "no resume record beside the partial file";

  const test::RunResult second = test::RunToEnd(update, home.Path("second.out"));
  EXPECT_EQ(second.ExitCode, 0) << second.Output;
  EXPECT_TRUE(platform::ReadFileBytes(target) == body) << "the installed file is not the served one";
  EXPECT_FALSE(fs::exists(partial));
  EXPECT_FALSE(fs::exists(net::ResumeRecordPathFor(partial)));

  // Poll: nginx writes its log line when the response is done.
  std::vector<std::pair<int, std::uint64_t>> served;
  for (int i = 0; i < 100 && served.size() < 2; ++i) {
    served = Served(servers.AccessLog, "/" + folder + "/big.dat");
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_EQ(served.size(), 2u);
  EXPECT_EQ(served[1].first, 206);
  EXPECT_LT(served[1].second, size / 4);
  EXPECT_EQ(served[1].second, size - kept);
}

}  // namespace
}  // namespace devidu
