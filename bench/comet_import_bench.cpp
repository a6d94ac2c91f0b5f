// The comet import of an update run: N records merged into an engine
// element file of N comets through ElementFileUpdate::UpdateCmtElementFile,
// half of them changing existing comets, half adding new ones. Every
// iteration starts from the same element file and a fresh engine, and
// checks that the engine's comets end as the element file holds them. The data
// folders are a temporary sandbox (XDG variables), never the real home.
//
//   build/bench/comet_import_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "devidu/apply/ElementFileUpdate.h"
#include "devidu/host/DataFolders.h"
#include "devidu/host/StandInEngine.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/Text.h"
#include "devidu/ui/UserFeedback.h"

namespace {

using devidu::platform::Format;

// Counts what the user would have seen; answers every box with OK.
class CountingFeedback : public devidu::ui::UserFeedback {
 public:
  devidu::ui::Answer ShowMessage(int, devidu::ui::Icon, devidu::ui::Buttons,
                                 const std::vector<std::string>&) override {
    ++Messages;
    return devidu::ui::Answer::Ok;
  }
  devidu::ui::Answer ShowText(const std::string&, devidu::ui::Icon, devidu::ui::Buttons) override {
    ++Messages;
    return devidu::ui::Answer::Ok;
  }
  void SetStatus(int) override {}
  void EnableProgress(bool) override {}
  void SetProgressRange(int, int) override {}
  void SetProgress(int) override {}
  void Pump() override { ++Pumps; }

  int Messages = 0;
  int Pumps = 0;
};

std::string Record(int comet, const char* elements) {
  return Format("C %-12s %s\n", Format("C/2026 %05d", comet).c_str(), elements);
}

// A temporary home for the data and settings folders of the run.
class Sandbox {
 public:
  Sandbox() {
    char pattern[] = "/tmp/devidu-bench-XXXXXX";
    root_ = ::mkdtemp(pattern);
    for (const char* var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "TMPDIR"}) {
      std::string folder = root_ + "/" + var;
      std::filesystem::create_directories(folder);
      ::setenv(var, folder.c_str(), 1);
    }
  }
  ~Sandbox() { std::filesystem::remove_all(root_); }
  const std::string& Root() const { return root_; }

 private:
  std::string root_;
};

void BM_CometImport(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Sandbox sandbox;
  std::string installed;
  for (int i = 0; i < n; ++i) installed += Record(i, "2020 01 01.0000   1.000000  0.500000  old");
  // Half the records change the first n/2 comets, half add comets n..n+n/2-1.
  std::string update;
  for (int i = 0; i < n / 2; ++i) update += Record(i, "2026 12 01.0000   1.100000  0.510000  new");
  for (int i = n; i < n + n - n / 2; ++i)
    update += Record(i, "2026 12 01.0000   2.000000  0.700000  added");
  const std::string source = sandbox.Root() + "/comets.txt";
  devidu::platform::WriteFileAtomic(source, update, false);
  const std::string elementFile = devidu::EngineDataFolder() + "/solar/cvocmt.eld";
  devidu::platform::EnsureFolder(devidu::platform::ParentFolder(elementFile));

  for (auto _ : state) {
    state.PauseTiming();
    devidu::platform::WriteFileAtomic(elementFile, installed, false);
    devidu::StandInEngine engine;  // counts the n comets of the element file
    CountingFeedback feedback;
    state.ResumeTiming();

    devidu::ElementFileUpdate elements(&engine, nullptr, feedback);
    const int result = elements.UpdateCmtElementFile(source, "20261201");

    state.PauseTiming();
    // The engine took every comet's record from the notices: what it knows
    // is what the element file holds.
    std::string known;
    for (const std::string& record : engine.Comets()) known += record + "\n";
    if (result != 1 || feedback.Messages != 0 || feedback.Pumps != n ||
        engine.CometCount() != n + n - n / 2 ||
        known != devidu::platform::ReadFileBytes(elementFile).value_or(""))
      state.SkipWithError("the import did not go through");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["element_file_MB"] =
      static_cast<double>(std::filesystem::file_size(elementFile)) / (1 << 20);
}
BENCHMARK(BM_CometImport)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
