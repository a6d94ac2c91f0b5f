// The catalogue walk over 1,000 to 100,000 entries: our INI reader (parse
// once, answer from the index) next to a reader that re-reads and scans
// the file for every look-up, as the platform's profile reader does.
//
//   build/bench/catalogue_walk_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "devidu/catalogue/Catalogue.h"
#include "devidu/platform/Files.h"
#include "devidu/platform/IniFile.h"
#include "devidu/platform/Text.h"

namespace {

using devidu::platform::Format;

// Builds a catalogue in memory with CRLF line ends: a GLOBAL section listing SECTION1=Entry1 up to
// SECTIONn, then one section per entry, so two entries give SECTION1=Entry1 and SECTION2=Entry2.
std::string CatalogueText(int entries) {
  std::string text = "[GLOBAL]\r\nKEY=CVOQEL120-DATA-UPDATE-1.0\r\nCOMMENT=benchmark\r\n";
  for (int i = 1; i <= entries; ++i) text += Format("SECTION%d=Entry%d\r\n", i, i);
  // The day 1 + i % 28 stays within 1..28: entry 27 gets day 28 and entry 28 gets day 1. SIZE is
  // 1000 + i, so it is never zero.
  for (int i = 1; i <= entries; ++i)
    text += Format(
        "[Entry%d]\r\nNAME=データ %d\r\nFILE=DERAVE7:data\\file%d.dat\r\nDATA=data\\file%d.dat\r\n"
        "SIZE=%d\r\nDATE=2026/12/%02d\r\nLAST_UPDATE=2026/12/%02d\r\nOBJECT=Star\r\nVERSION=12.0\r\n",
        i, i, i, i, 1000 + i, 1 + i % 28, 1 + i % 28);
  return text;
}

std::string WriteCatalogue(int entries) {
  // The process id and entry count in the name keep concurrent runs and different sizes from
  // sharing one file.
  std::string path = Format("/tmp/devidu-bench-%d-%d.ini", static_cast<int>(::getpid()), entries);
  if (!devidu::platform::WriteFileAtomic(path, CatalogueText(entries))) std::abort();
  return path;
}

// Loading sits inside the timed loop, so each iteration pays for one full parse plus the walk.
void BM_WalkParseOnce(benchmark::State& state) {
  std::string path = WriteCatalogue(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto ini = devidu::platform::IniFile::Load(path);
    std::vector<devidu::CUpdateObject> entries;
    devidu::WalkCatalogue(*ini, 1, entries, [](std::size_t) {});
    benchmark::DoNotOptimize(entries.data());
    // One entry per SECTIONn line is expected; a shorter walk marks the run as an error instead of
    // timing it.
    if (entries.size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("short walk");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::remove(path.c_str());
}
BENCHMARK(BM_WalkParseOnce)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Reads the file and scans it for every look-up, stopping at the key.
std::string ReadEachTime(const std::string& path, const std::string& section, const std::string& key) {
  // The whole file is read again on every call; that per-look-up cost is what this reader
  // measures.
  auto bytes = devidu::platform::ReadFileBytes(path);
  std::string want = "[" + section + "]";
  bool inSection = false;
  std::size_t pos = 0;
  while (pos < bytes->size()) {
    std::size_t end = bytes->find('\n', pos);
    if (end == std::string::npos) end = bytes->size();
    std::string_view line = devidu::platform::Trim(std::string_view(*bytes).substr(pos, end - pos));
    pos = end + 1;
    if (!line.empty() && line[0] == '[') {
      // Once inside the wanted section, the next header ends the search, so a missing key returns
      // empty.
      if (inSection) break;
      inSection = devidu::platform::EqualsNoCase(line, want);
      continue;
    }
    if (!inSection) continue;
    auto eq = line.find('=');
    if (eq != std::string_view::npos &&
        devidu::platform::EqualsNoCase(devidu::platform::Trim(line.substr(0, eq)), key))
      return std::string(devidu::platform::Trim(line.substr(eq + 1)));
  }
  return {};
}

void BM_WalkRereadPerLookup(benchmark::State& state) {
  std::string path = WriteCatalogue(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<devidu::CUpdateObject> entries;
    for (int n = 1;; ++n) {
      std::string section = ReadEachTime(path, "GLOBAL", Format("SECTION%d", n));
      // The walk ends at the first SECTIONn that is missing: with 1000 entries, SECTION1001 comes
      // back empty and stops the loop.
      if (section.size() <= 1) break;
      devidu::CUpdateObject e;
      e.Section = section;
      e.Name = ReadEachTime(path, section, "NAME");
      e.File = ReadEachTime(path, section, "FILE");
      e.Data = ReadEachTime(path, section, "DATA");
      e.Size = devidu::ParseSize(ReadEachTime(path, section, "SIZE"));
      e.Date = ReadEachTime(path, section, "DATE");
      e.Object = ReadEachTime(path, section, "OBJECT");
      e.Version = ReadEachTime(path, section, "VERSION");
      std::string last = ReadEachTime(path, section, "LAST_UPDATE");
      // A LAST_UPDATE value, when present, replaces DATE.
      if (!last.empty()) e.Date = last;
      entries.push_back(e);
    }
    benchmark::DoNotOptimize(entries.data());
  }
  // Items count entries walked, so the two readers' rates compare per entry.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::remove(path.c_str());
}
// Quadratic: 100,000 entries would take hours, so it stops at 10,000.
BENCHMARK(BM_WalkRereadPerLookup)->Arg(1000)->Arg(3000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which takes the usual benchmark flags such as --benchmark_filter.
BENCHMARK_MAIN();
