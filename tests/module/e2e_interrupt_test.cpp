// `devidu update` stopped by a signal, through the real binary: SIGINT,
// SIGTERM or SIGHUP during a slow download or during the install pass ends
// the run at once with 130 or 143 and one line on stderr; every target is
// whole (old or new, a date only for new), the temporary folder is empty,
// and the lock is free for the next run. Leftovers of a run killed outright
// are removed by the next run, and only they are. The update lock lives in
// the data folder, and a lock file that cannot be made there stops nothing.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "devidu/host/CRegistry.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/NamedMutex.h"
#include "devidu/platform/StaleTemporaries.h"
#include "devidu/platform/Text.h"
#include "tests/support/CatalogueText.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DistinctContent.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SandboxHome.h"
#include "tests/support/TestServers.h"

namespace devidu {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::Format;

constexpr const char* kComplete = "status: 更新が完了しました\n";
constexpr const char* kLockName = "UPDATE_DERAVE7DATA";

std::string Answer(const std::string& body) {
  return Format("HTTP/1.0 200 OK\r\nContent-Length: %zu\r\n\r\n", body.size()) + body;
}

class InterruptedUpdate : public ::testing::Test {
 protected:
  test::SandboxHome home;
  const std::string kestrelle = home.DataHome() + "/Kestrelle";
  const std::string targets = kestrelle + "/CorCvo/7.0/big";
  const std::string engineLog = home.Root() + "/engine.log";
  std::vector<std::string> oldBytes, newBytes;
  int runs = 0;

  // A catalogue of `files` items, each `size` bytes new, installed old.
  std::string MakeCatalogue(int files, std::size_t size) {
    oldBytes.clear();
    newBytes.clear();
    test::CatalogueText ini;
    ini.LineEnd("\n");
    for (int i = 1; i <= files; ++i) {
      newBytes.push_back(test::DistinctContent(i, 'N', size));
      oldBytes.push_back(test::DistinctContent(i, 'O', size / 2));
      home.WriteFile(Format("cat/big%d.dat", i), newBytes.back());
      ini.Add({Format("Big%d", i), Format("big %d", i), Format("DERAVE7:big\\big%d.dat", i),
               Format("big%d.dat", i), size, Format("2026/12/%02d", i)});
    }
    fs::create_directories(targets);
    for (int i = 1; i <= files; ++i)
      EXPECT_TRUE(platform::WriteFileAtomic(Target(i), oldBytes[i - 1], false));
    return home.WriteFile("cat/update.ini", ini.Text());
  }

  std::string Target(int i) const { return targets + Format("/big%d.dat", i); }
  static std::string Date(int i) {
    return UnderRoot0(
        [&] { return CRegistry::ReadText("Cvoelu", Format("DERAVE7:big\\big%d.dat", i)); });
  }
  std::string Out() const { return home.Root() + Format("/run%d.out", runs); }
  std::string Err() const { return home.Root() + Format("/run%d.err", runs); }

  test::ChildProcess Start(const std::vector<std::string>& source) {
    std::vector<std::string> argv = {DEVIDU_EXE, "update"};
    argv.insert(argv.end(), source.begin(), source.end());
    for (const std::string& a : {std::string("--yes"), std::string("--engine-log"), engineLog})
      argv.push_back(a);
    ++runs;
    test::ChildOptions options;
    options.ErrorFile = Err();
    return test::ChildProcess(argv, Out(), options);
  }

  // Waits (up to 10 s) until `ready` holds; false when it never did.
  template <class Ready>
  static bool WaitUntil(Ready ready) {
    for (int i = 0; i < 2000; ++i) {
      if (ready()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return ready();
  }
  // True once the partial download beside `target` holds some bytes.
  static bool HasPartialBytes(const std::string& target) {
    const std::string partial =
        platform::ParentFolder(target) + "/." + platform::FileName(target) + ".partial";
    std::error_code error;
    return fs::file_size(partial, error) > 0 && !error;
  }

  // Waits for the end; a run that does not stop is killed and reported.
  static int WaitEnd(test::ChildProcess& run) {
    for (int i = 0; i < 3000 && !run.Ended(); ++i) std::this_thread::sleep_for(10ms);
    if (!run.Ended()) {
      run.Kill(SIGKILL);
      run.Wait();
      return -1;
    }
    return run.Wait();
  }

  // What every interrupted run must leave: whole targets with a date only
  // for new ones, an empty temporary folder, one line on stderr, an engine
  // that was not told to reload, a free lock. Returns how many are new.
  int CheckStoppedCleanly(int files) {
    int renewed = 0;
    for (int i = 1; i <= files; ++i) {
      SCOPED_TRACE(Target(i));
      const std::string bytes = platform::ReadFileBytes(Target(i)).value_or("<missing>");
      const bool isNew = bytes == newBytes[i - 1];
      EXPECT_TRUE(isNew || bytes == oldBytes[i - 1]) << "half a file: " << bytes.size() << " bytes";
      EXPECT_EQ(Date(i), isNew ? Format("202612%02d", i) : "");
      renewed += isNew;
    }
    EXPECT_EQ(test::ListTree(home.TempDir()), std::vector<std::string>{});
    EXPECT_EQ(test::ListTree(targets).size(), static_cast<std::size_t>(files));  // no strays
    const std::string err = platform::ReadFileBytes(Err()).value_or("");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("interrupted"), std::string::npos) << err;
    const std::string out = platform::ReadFileBytes(Out()).value_or("");
    EXPECT_EQ(out.find("devidu: ["), std::string::npos) << out;
    EXPECT_EQ(out.find(kComplete), std::string::npos) << out;
    EXPECT_EQ(platform::ReadFileBytes(engineLog).value_or("").find("show sky"), std::string::npos);
    platform::NamedMutex lock(kLockName, kestrelle);
    EXPECT_EQ(lock.Acquire(), platform::NamedMutex::Result::Acquired);
    return renewed;
  }

  // The next run starts at once and installs everything.
  void CheckNextRunCompletes(const std::vector<std::string>& source, int files) {
    test::ChildProcess next = Start(source);
    EXPECT_EQ(WaitEnd(next), 0) << next.Output();
    for (int i = 1; i <= files; ++i)
      EXPECT_TRUE(platform::ReadFileBytes(Target(i)) == newBytes[i - 1])
          << Target(i) << " is not the new file\n"
          << next.Output();
    EXPECT_EQ(test::ListTree(home.TempDir()), std::vector<std::string>{});
  }
};

const struct {
  int signal;
  const char* name;
  int exitCode;
} kSignals[] = {{SIGINT, "SIGINT", 130}, {SIGTERM, "SIGTERM", 143}, {SIGHUP, "SIGHUP", 143}};

// The second of two files trickles in; the signal arrives while the run
// waits for its bytes. Nothing was installed yet, so nothing is.
TEST_F(InterruptedUpdate, DuringASlowDownload) {
  constexpr std::size_t kSize = 200'000;
  for (const auto& s : kSignals) {
    SCOPED_TRACE(s.name);
    const std::string catalogue = MakeCatalogue(2, kSize);
    fs::remove(CRegistry::RootFile(0));
    const std::string ini = *platform::ReadFileBytes(catalogue);
    test::LoopbackServer server({test::Reply(Answer(ini)), test::Reply(Answer(newBytes[0])),
                                 test::ConnectionScript().Send(Answer(newBytes[1]), 1000, 50ms)});
    test::ChildProcess run = Start({"--url", server.Url("/cat/update.ini")});
    for (int i = 0; i < 2000 && server.ConnectionCount() < 3 && !run.Ended(); ++i)
      std::this_thread::sleep_for(5ms);
    ASSERT_EQ(server.ConnectionCount(), 3) << run.Output();
    ASSERT_TRUE(WaitUntil([&] { return HasPartialBytes(Target(2)); })) << run.Output();
    run.Kill(s.signal);
    EXPECT_EQ(WaitEnd(run), s.exitCode) << run.Output();
    EXPECT_NE(platform::ReadFileBytes(Err()).value_or("").find(s.name), std::string::npos);
    EXPECT_EQ(CheckStoppedCleanly(2), 0);

    test::LoopbackServer again({test::Reply(Answer(ini)), test::Reply(Answer(newBytes[0])),
                                test::Reply(Answer(newBytes[1]))});
    CheckNextRunCompletes({"--url", again.Url("/cat/update.ini")}, 2);
  }
}

// The signal arrives once the first target has been replaced: that one
// stays, with its date; the install under way finishes or never starts. In
// network mode the downloads waiting in the temporary folder go too.
TEST_F(InterruptedUpdate, DuringTheInstallPass) {
  constexpr int kFiles = 4;
  constexpr std::size_t kSize = 4 << 20;  // each copy takes measurable time
  const struct {
    bool network;
    int signal;
    const char* name;
    int exitCode;
  } cases[] = {{false, SIGINT, "SIGINT", 130},
               {true, SIGTERM, "SIGTERM", 143},
               {true, SIGINT, "SIGINT", 130}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Format("%s, %s", c.network ? "network" : "file", c.name));
    // Serves the catalogue, then the files a run will ask for: those not
    // yet installed, in catalogue order.
    std::string catalogue;
    auto serve = [&] {
      std::vector<test::ConnectionScript> scripts = {
          test::Reply(Answer(*platform::ReadFileBytes(catalogue)))};
      for (int i = 1; i <= kFiles; ++i)
        if (platform::ReadFileBytes(Target(i)) != newBytes[i - 1])
          scripts.push_back(test::Reply(Answer(newBytes[i - 1])));
      return std::make_unique<test::LoopbackServer>(scripts);
    };
    // The signal must land inside the install pass. On a loaded machine the
    // whole pass may be over before this process sees the first target
    // replaced; such an attempt proves nothing and is made again.
    bool landed = false;
    for (int attempt = 0; attempt < 5 && !landed; ++attempt) {
      catalogue = MakeCatalogue(kFiles, kSize);
      fs::remove(CRegistry::RootFile(0));
      auto server = serve();
      const std::vector<std::string> source =
          c.network ? std::vector<std::string>{"--url", server->Url("/cat/update.ini")}
                    : std::vector<std::string>{"--file", catalogue};
      test::ChildProcess run = Start(source);
      // The first target is renamed into place whole, so its new size tells
      // that it has been replaced.
      std::error_code ec;
      while (!run.Ended() && fs::file_size(Target(1), ec) != kSize)
        std::this_thread::sleep_for(100us);
      if (run.Ended() || fs::file_size(Target(4), ec) == kSize) {
        std::printf("attempt %d: the install pass ended before the signal\n", attempt + 1);
        WaitEnd(run);
        continue;
      }
      landed = true;
      // Downloads wait beside their targets, not in the temporary folder.
      if (c.network) {
        EXPECT_EQ(test::ListTree(home.TempDir()), std::vector<std::string>{});
      }
      run.Kill(c.signal);
      EXPECT_EQ(WaitEnd(run), c.exitCode) << run.Output();
      const int renewed = CheckStoppedCleanly(kFiles);
      EXPECT_GE(renewed, 1);
      std::printf("%d of %d targets were new when the run stopped\n", renewed, kFiles);

      auto again = serve();
      CheckNextRunCompletes(
          c.network ? std::vector<std::string>{"--url", again->Url("/cat/update.ini")} : source,
          kFiles);
    }
    EXPECT_TRUE(landed) << "no signal landed inside the install pass in five attempts";
  }
}

// A run killed outright (SIGKILL) in the middle of a download leaves its
// partial file beside the target; the next run continues or replaces it
// and leaves none. A download folder such a run left in the temporary
// folder (where a target folder could not take the download) goes with
// the next run that holds the lock. A link with our kind of name and a
// folder holding a folder are not ours.
TEST_F(InterruptedUpdate, LeftoversOfAKilledRunAreRemovedLookAlikesStay) {
  const std::string catalogue = MakeCatalogue(1, 200'000);
  const std::string ini = *platform::ReadFileBytes(catalogue);
  const std::string partial = targets + "/.big1.dat.partial";
  {
    test::LoopbackServer server(
        {test::Reply(Answer(ini)), test::ConnectionScript().Send(Answer(newBytes[0]), 1000, 50ms)});
    test::ChildProcess run = Start({"--url", server.Url("/cat/update.ini")});
    ASSERT_TRUE(WaitUntil([&] { return HasPartialBytes(Target(1)); })) << run.Output();
    run.Kill(SIGKILL);
    run.Wait();
  }
  EXPECT_EQ(test::ListTree(home.TempDir()), std::vector<std::string>{});
  ASSERT_TRUE(fs::exists(partial)) << "the killed run left no download behind";
  const std::string leftFolder = "ELU0123ABCD.tmp";
  home.WriteFile("tmp/" + leftFolder + "/ELU89ABCDEF.tmp", "a download of a killed run");

  const std::string outside = home.WriteFile("keep/ELU1.tmp", "the user's own file");
  fs::create_directory_symlink(home.Root() + "/keep", home.TempDir() + "/ELUABC1.tmp");
  home.WriteFile("tmp/ELUABC2.tmp/ELU5.tmp", "a file beside a folder");
  fs::create_directories(home.TempDir() + "/ELUABC2.tmp/inner");

  test::LoopbackServer again({test::Reply(Answer(ini)), test::Reply(Answer(newBytes[0]))});
  test::ChildProcess next = Start({"--url", again.Url("/cat/update.ini")});
  EXPECT_EQ(WaitEnd(next), 0) << next.Output();
  EXPECT_TRUE(platform::ReadFileBytes(Target(1)) == newBytes[0]);
  EXPECT_EQ(test::ListTree(targets), std::vector<std::string>{"big1.dat"});
  EXPECT_FALSE(fs::exists(home.TempDir() + "/" + leftFolder));
  EXPECT_TRUE(fs::is_symlink(home.TempDir() + "/ELUABC1.tmp"));
  EXPECT_EQ(platform::ReadFileBytes(outside), "the user's own file");
  EXPECT_EQ(test::ListTree(home.TempDir() + "/ELUABC2.tmp"),
            (std::vector<std::string>{"ELU5.tmp"}));
  EXPECT_TRUE(fs::is_directory(home.TempDir() + "/ELUABC2.tmp/inner"));
}

// The other commands that wait on the network stop the same way: the
// catalogue copy the start-up check was writing is gone, and the one line on
// stderr is all that is said.
TEST_F(InterruptedUpdate, ScanAndChecksStopCleanlyToo) {
  const std::string head = "HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n";
  const struct {
    const char* command;
    std::string answer;  // sent before the server falls silent
    int signal;
    int exitCode;
    std::size_t temporaries;  // in the temporary folder while it waits
  } cases[] = {
      {"scan", head + "[GLOBAL]\r\nKEY=CVOQEL120-DATA-UPDATE-1.0\r\n", SIGINT, 130, 1},
      {"check", head + "[GLOBAL]\r\nKEY=CVOQEL120-DATA-UPDATE-1.0\r\n", SIGTERM, 143, 1},
      {"updater-check", "HTTP/1.0 200 OK\r\nX-Kestrelle-Upd", SIGHUP, 143, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    test::LoopbackServer server({test::ConnectionScript().Send(c.answer).ThenStaySilent()});
    ++runs;
    test::ChildOptions options;
    options.ErrorFile = Err();
    test::ChildProcess run({DEVIDU_EXE, c.command, "--url", server.Url("/cat/update.ini")}, Out(),
                           options);
    for (int i = 0; i < 2000 && server.ConnectionCount() < 1 && !run.Ended(); ++i)
      std::this_thread::sleep_for(5ms);
    // The answer has begun to arrive (its copy is in the temporary folder);
    // the command waits for more.
    EXPECT_TRUE(WaitUntil([&] { return test::ListTree(home.TempDir()).size() == c.temporaries; }));
    ASSERT_FALSE(run.Ended()) << run.Output();
    run.Kill(c.signal);
    EXPECT_EQ(WaitEnd(run), c.exitCode) << run.Output();
    const std::string err = platform::ReadFileBytes(Err()).value_or("");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("interrupted"), std::string::npos) << err;
    EXPECT_EQ(test::ListTree(home.TempDir()), std::vector<std::string>{});
  }
}

// The lock lives in the data folder. Neither a missing runtime or
// temporary folder nor a lock file that cannot be made there stops a run:
// only a lock that another process holds does (UpdateEndToEnd).
TEST_F(InterruptedUpdate, ALockFileThatCannotBeMadeStopsNothing) {
  const std::string catalogue = MakeCatalogue(1, 1000);
  const std::string lockFile = kestrelle + "/UPDATE_DERAVE7DATA.lock";
  const struct {
    const char* label;
    std::function<void()> prepare;
    std::vector<std::pair<const char*, std::string>> env;
    bool lockMade;  // the run made its lock file
  } cases[] = {
      {"runtime and temporary folders missing",
       [&] { fs::remove_all(kestrelle); },
       {{"XDG_RUNTIME_DIR", home.Root() + "/no-run"}, {"TMPDIR", home.Root() + "/no-tmp"}},
       true},
      {"a folder where the lock file should be",
       [&] {
         fs::remove(lockFile);
         fs::create_directories(lockFile + "/inside");
       },
       {},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    c.prepare();
    MakeCatalogue(1, 1000);
    fs::remove(CRegistry::RootFile(0));
    std::vector<std::unique_ptr<test::ScopedEnv>> env;
    for (const auto& [name, value] : c.env)
      env.push_back(std::make_unique<test::ScopedEnv>(name, value));
    test::ChildProcess run = Start({"--file", catalogue});
    EXPECT_EQ(WaitEnd(run), 0) << run.Output();
    EXPECT_NE(run.Output().find(kComplete), std::string::npos) << run.Output();
    EXPECT_EQ(platform::ReadFileBytes(Target(1)), newBytes[0]);
    EXPECT_EQ(Date(1), "20261201");
    EXPECT_EQ(fs::is_regular_file(lockFile), c.lockMade);
    if (c.lockMade) {
      EXPECT_EQ(fs::status(lockFile).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }
  }
}

}  // namespace
}  // namespace devidu
