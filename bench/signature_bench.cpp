// The cost of checking a catalogue's minisign signature, on a catalogue of
// 16 MiB (the longest one the module accepts): the default pre-hashed form
// (BLAKE2b-512 of the file, then two Ed25519 verifications), the legacy form
// (Ed25519 over the whole file), and for scale the SHA-256 of the same bytes.
// minisign itself makes the key and the signatures, as a publisher would.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "devidu/platform/Files.h"
#include "devidu/platform/Minisign.h"
#include "devidu/platform/Sha256.h"
#include "devidu/platform/Text.h"

namespace {

using namespace devidu::platform;

// The exact length of the catalogue that each benchmark checks; the fixture cuts its text to this
// many bytes.
constexpr std::size_t kCatalogueSize = 16 * 1024 * 1024;

// Built once, through Data(). ok stays false unless every step below succeeds and both signatures
// verify, so the benchmarks skip instead of timing a check that fails.
struct Fixture {
  std::string catalogue;
  MinisignPublicKey key;
  MinisignSignature prehashed;
  MinisignSignature legacy;
  bool ok = false;

  Fixture() {
    // Catalogue-like text: entry sections over and over.
    std::string entry =
        "[Entry%06d]\r\nNAME=data\r\nFILE=DERAVE7:solar\\file.dat\r\nDATA=file.dat\r\n"
        "SIZE=1234\r\nDATE=2026/12/01\r\n";
    // Each pass appends one entry section numbered i. The loop stops once the text reaches the
    // size, and the resize then cuts the last section part way so that the length is exact.
    for (int i = 0; catalogue.size() < kCatalogueSize; ++i) catalogue += Format(entry.c_str(), i);
    catalogue.resize(kCatalogueSize);

    char folder[] = "/tmp/devidu-sigbench-XXXXXX";
    // mkdtemp replaces the trailing X characters in place, so folder then names the new directory;
    // if it fails, the fixture stays not ok.
    if (::mkdtemp(folder) == nullptr) return;
    const std::string dir = folder;
    const std::string file = dir + "/update.ini";
    if (!WriteFileAtomic(file, catalogue, false)) return;
    const std::string make = "minisign -G -W -p " + dir + "/k.pub -s " + dir + "/k.key >/dev/null";
    const std::string sign = "minisign -S -s " + dir + "/k.key -m " + file +
                             " -t 'serial=42 expires=2027-06-30' >/dev/null";
    // -l makes minisign write the legacy form, and -x gives it its own file so that both
    // signatures exist side by side.
    const std::string signLegacy = "minisign -S -l -s " + dir + "/k.key -m " + file + " -x " + dir +
                                   "/legacy.minisig -t 'serial=42' >/dev/null";
    // The || stops at the first command that fails, and the later ones do not run.
    if (std::system(make.c_str()) != 0 || std::system(sign.c_str()) != 0 ||
        std::system(signLegacy.c_str()) != 0)
      return;
    auto k = ParseMinisignPublicKey(ReadFileBytes(dir + "/k.pub").value_or(""));
    auto s = ParseMinisignSignature(ReadFileBytes(file + ".minisig").value_or(""));
    auto l = ParseMinisignSignature(ReadFileBytes(dir + "/legacy.minisig").value_or(""));
    // The directory is removed once the three files are read, before their parse results are
    // checked.
    std::system(("rm -rf " + dir).c_str());
    if (!k || !s || !l) return;
    key = *k;
    prehashed = *s;
    legacy = *l;
    // Both signatures are verified once here, so a timed loop only ever runs on signatures known
    // to be valid.
    ok = VerifyMinisign(catalogue, prehashed, key) == MinisignCheck::Valid &&
         VerifyMinisign(catalogue, legacy, key) == MinisignCheck::Valid;
  }
};

const Fixture& Data() {
  // A function-local static: the fixture, minisign runs included, is built on the first call and
  // shared by all three benchmarks.
  static const Fixture fixture;
  return fixture;
}

void Run(benchmark::State& state, const MinisignSignature& signature) {
  const Fixture& data = Data();
  if (!data.ok) {
    state.SkipWithError("minisign could not make the key or the signatures (apt install minisign)");
    return;
  }
  for (auto _ : state) {
    const MinisignCheck check = VerifyMinisign(data.catalogue, signature, data.key);
    if (check != MinisignCheck::Valid) state.SkipWithError("signature did not verify");
    benchmark::DoNotOptimize(check);
  }
  // Bytes processed is iterations times the catalogue size, so the three benchmarks report
  // comparable throughput.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(data.catalogue.size()));
}

void BM_VerifyPrehashed16MiB(benchmark::State& state) { Run(state, Data().prehashed); }
void BM_VerifyLegacy16MiB(benchmark::State& state) { Run(state, Data().legacy); }

void BM_Sha256Of16MiB(benchmark::State& state) {
  // This benchmark does not look at ok, since the catalogue text is built before any step that can
  // fail.
  const std::string& bytes = Data().catalogue;
  for (auto _ : state) {
    // A fresh hash in each iteration, so each digest covers exactly one pass over the buffer.
    Sha256 hash;
    hash.Update(bytes.data(), bytes.size());
    benchmark::DoNotOptimize(hash.HexDigest());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes.size()));
}

BENCHMARK(BM_VerifyPrehashed16MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyLegacy16MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha256Of16MiB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
