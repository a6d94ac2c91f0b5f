// Driver for bench/download_bench.sh: downloads one URL with
// DownloadOneFile into a file and prints the bytes, the seconds and the
// throughput on one line. The script runs it next to `curl -o` and reads
// the peak RSS of each from /usr/bin/time.
//
//   build/bench/download_bench URL OUTPUT-FILE
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "devidu/net/FileDownload.h"
#include "devidu/ui/UserFeedback.h"

namespace {

// Counts what the dialog would be asked to do; shows nothing.
class QuietFeedback : public devidu::ui::UserFeedback {
 public:
  devidu::ui::Answer ShowMessage(int stringId, devidu::ui::Icon, devidu::ui::Buttons,
                                 const std::vector<std::string>&) override {
    std::fprintf(stderr, "message %d\n", stringId);
    return devidu::ui::Answer::Ok;
  }
  devidu::ui::Answer ShowText(const std::string& text, devidu::ui::Icon,
                              devidu::ui::Buttons) override {
    std::fprintf(stderr, "message %s\n", text.c_str());
    return devidu::ui::Answer::Ok;
  }
  void SetStatus(int) override {}
  void EnableProgress(bool) override {}
  void SetProgressRange(int, int) override {}
  void SetProgress(int) override { ++progressSteps; }
  void Pump() override { ++pumps; }

  long progressSteps = 0;
  long pumps = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s URL OUTPUT-FILE\n", argv[0]);
    return 2;
  }
  const std::string url = argv[1];
  const std::string output = argv[2];
  // DownloadOneFile writes into a file that exists already and is empty.
  std::ofstream(output, std::ios::binary | std::ios::trunc);

  devidu::net::ConnectionSettings settings;
  settings.Url = url;
  QuietFeedback feedback;
  const auto start = std::chrono::steady_clock::now();
  // The catalogue size is unknown here; a batch total of 1 GiB keeps the
  // progress arithmetic as busy as in a real run of that size.
  // The bound a catalogue SIZE of 4 GiB would give: no file served by the
  // script comes near it.
  devidu::net::ItemBodyRules rules;
  rules.MaxBody = 4ull << 30;
  const int result =
      devidu::net::DownloadOneFile(settings, url, output, 0, 1u << 30, feedback, rules);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (result != 1) return 1;
  const auto bytes = std::filesystem::file_size(output);
  std::printf("bytes=%llu seconds=%.3f mbps=%.1f progress_steps=%ld pumps=%ld\n",
              static_cast<unsigned long long>(bytes), seconds, bytes / seconds / 1e6,
              feedback.progressSteps, feedback.pumps);
  return 0;
}
