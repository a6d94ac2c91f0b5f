// `devidu gui` ended by SIGTERM, SIGINT or SIGHUP, through the real binary
// on Qt's offscreen screen, its buttons pressed by the test's driver
// plug-in (tests/gui_driver). The window cleans up as the command line
// does: a download under way stops at its next block, the window closes
// once the run has stopped, and the program ends with the command line's
// code and line. Nothing of ours stays in $TMPDIR; the partial download
// stays, with its resume record, only when the server named a validator;
// the update lock is free.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "devidu/net/PartialDownload.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/NamedMutex.h"
#include "devidu/platform/Text.h"
#include "tests/support/CatalogueText.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/SandboxHome.h"
#include "tests/support/TestServers.h"

namespace devidu {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::Format;

constexpr std::size_t kSize = 200'000;

// Waits (up to 10 s) until `ready` holds; false when it never did.
template <class Ready>
bool WaitUntil(Ready ready) {
  for (int i = 0; i < 2000; ++i) {
    if (ready()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return ready();
}

// Every entry of a folder, files and folders alike (a download folder
// left empty is debris too).
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  return names;
}

// Waits for the end; a program that does not end is killed and reported.
int WaitEnd(test::ChildProcess& run) {
  if (!WaitUntil([&] { return run.Ended(); })) {
    run.Kill(SIGKILL);
    run.Wait();
    return -1;
  }
  return run.Wait();
}

// One sandbox with a catalogue of one new item, the window started on it
// with the driver in `mode`.
class SignalledWindow {
 public:
  test::SandboxHome home;
  const std::string kestrelle = home.DataHome() + "/Kestrelle";
  const std::string target = kestrelle + "/CorCvo/7.0/big/big1.dat";
  const std::string partial = net::PartialPathFor(target);
  const std::string mark = home.Path("driver.mark");
  const std::string body = std::string(kSize, 'n');

  std::string Catalogue() const {
    test::CatalogueText ini;
    ini.LineEnd("\n");
    ini.Add({"Big1", "big 1", "DERAVE7:big\\big1.dat", "big1.dat", kSize, "2026/12/01"});
    return ini.Text();
  }

  test::ChildProcess Start(const std::string& mode, const std::string& url) {
    test::ScopedEnv plugins("QT_PLUGIN_PATH", DEVIDU_GUI_DRIVER_PLUGINS);
    test::ScopedEnv driver("QT_QPA_GENERIC_PLUGINS", "deviduguidriver:" + mode);
    test::ScopedEnv marks("DEVIDU_GUI_DRIVER_MARK", mark);
    test::ScopedEnv screen("QT_QPA_PLATFORM", "offscreen");
    test::ChildOptions options;
    options.ErrorFile = home.Path("err.txt");
    return test::ChildProcess({DEVIDU_EXE, "gui", "--url", url}, home.Path("out.txt"), options);
  }

  bool Marked(const std::string& word) const {
    return platform::ReadFileBytes(mark).value_or("").find(word + "\n") != std::string::npos;
  }
  std::string Errors() const { return platform::ReadFileBytes(home.Path("err.txt")).value_or(""); }

  bool LockIsFree() const {
    platform::NamedMutex lock("UPDATE_DERAVE7DATA", kestrelle);
    return lock.Acquire() == platform::NamedMutex::Result::Acquired;
  }
};

struct Signal {
  int number;
  const char* name;
  int exitCode;
};
constexpr Signal kTerm{SIGTERM, "SIGTERM", 143}, kInt{SIGINT, "SIGINT", 130},
    kHup{SIGHUP, "SIGHUP", 143};

TEST(GuiSignals, DuringADownloadTheRunStopsAndTheWindowCloses) {
#ifndef DEVIDU_GUI_DRIVER_PLUGINS
  GTEST_SKIP() << "built without the window back end";
#else
  const struct {
    Signal signal;
    bool validator;  // the server names one
    // The target's folder can be made: the download goes beside the target
    // (and is kept with a validator). Else (a file where the folder should
    // be) it goes to a download folder in $TMPDIR, which is never kept.
    bool beside;
  } cases[] = {{kTerm, true, true}, {kInt, false, true}, {kHup, true, true}, {kTerm, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Format("%s, %s, %s", c.signal.name, c.validator ? "validator" : "no validator",
                        c.beside ? "beside the target" : "in $TMPDIR"));
    SignalledWindow w;
    if (!c.beside) w.home.WriteFile("data/Kestrelle/CorCvo/7.0/big", "not a folder");
    const bool kept = c.validator && c.beside;
    const std::string validator = c.validator ? "ETag: \"v1\"\r\n" : "";
    const std::string catalogue = w.Catalogue();
    test::LoopbackServer server(
        {test::Reply(Format("HTTP/1.0 200 OK\r\nContent-Length: %zu\r\n\r\n", catalogue.size()) +
                     catalogue),
         test::ConnectionScript().Send(Format("HTTP/1.0 200 OK\r\nContent-Length: %zu\r\n", kSize) +
                                           validator + "\r\n" + w.body,
                                       1000, 50ms)});
    test::ChildProcess run = w.Start("update", server.Url("/cat/update.ini"));
    // The update was pressed and its download holds bytes (in $TMPDIR: a
    // file in a download folder, not the catalogue's copy).
    ASSERT_TRUE(WaitUntil([&] {
      std::error_code error;
      if (!w.Marked("updating")) return false;
      if (c.beside) return fs::file_size(w.partial, error) > 0 && !error;
      for (const std::string& file : test::ListTree(w.home.TempDir()))
        if (file.find('/') != std::string::npos &&
            fs::file_size(w.home.TempDir() + "/" + file, error) > 0 && !error)
          return true;
      return false;
    })) << "no download under way; driver: "
        << platform::ReadFileBytes(w.mark).value_or("") << "\n"
        << w.Errors();
    run.Kill(c.signal.number);

    EXPECT_EQ(WaitEnd(run), c.signal.exitCode) << w.Errors();
    const std::string errors = w.Errors();
    EXPECT_NE(errors.find(std::string("devidu: interrupted by ") + c.signal.name +
                          "; the run was stopped and cleaned up"),
              std::string::npos)
        << errors;
    EXPECT_EQ(errors.find("partial downloads are kept") != std::string::npos, kept) << errors;
    EXPECT_EQ(server.ConnectionCount(), 2);

    // Nothing installed, nothing of ours in $TMPDIR, the partial download
    // kept for the next run only with what lets it continue.
    EXPECT_FALSE(fs::exists(w.target));
    EXPECT_EQ(Entries(w.home.TempDir()), std::vector<std::string>{});
    EXPECT_EQ(fs::exists(w.partial), kept);
    EXPECT_EQ(net::ReadResumeRecord(w.partial).has_value(), kept);
    if (kept) {
      EXPECT_GT(fs::file_size(w.partial), 0u);
      EXPECT_LT(fs::file_size(w.partial), kSize);
    }
    EXPECT_TRUE(w.LockIsFree());
  }
#endif
}

TEST(GuiSignals, WhileIdleTheWindowClosesCleanly) {
#ifndef DEVIDU_GUI_DRIVER_PLUGINS
  GTEST_SKIP() << "built without the window back end";
#else
  for (const Signal& signal : {kTerm, kInt, kHup}) {
    SCOPED_TRACE(signal.name);
    SignalledWindow w;
    test::ChildProcess run = w.Start("idle", test::kUnreachableCatalogueUrl);
    ASSERT_TRUE(WaitUntil([&] { return w.Marked("shown"); })) << w.Errors();
    run.Kill(signal.number);
    EXPECT_EQ(WaitEnd(run), signal.exitCode) << w.Errors();
    EXPECT_NE(w.Errors().find(std::string("devidu: interrupted by ") + signal.name),
              std::string::npos)
        << w.Errors();
    EXPECT_EQ(Entries(w.home.TempDir()), std::vector<std::string>{});
    EXPECT_TRUE(w.LockIsFree());
  }
#endif
}

}  // namespace
}  // namespace devidu
