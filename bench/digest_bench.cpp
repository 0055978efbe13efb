// MD5 and XXH64 over 64 MB: the toolkit's digests against md5sum and xxhsum
// run on the same data (read from the page cache).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchProgram.h"
#include "toolkit/digest/IxelDigest.h"

namespace {

using benchprogram::Data64MB;
using benchprogram::DataFile;

void BM_IxelMd5(benchmark::State& state) {
  const auto& d = Data64MB();
  for (auto _ : state) {
    // An MD5 digest is 16 bytes, so its hex text takes 32 characters, and the 33rd holds the
    // terminating NUL.
    char text[33];
    Md5Digest(d.data(), d.size(), text, -8);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.size()));
}

void BM_Md5sumProgram(benchmark::State& state) {
  // Fetched before the loop, so that preparing the path stays outside the timing; starting the
  // process is inside it, once an iteration.
  const std::string& path = DataFile();
  for (auto _ : state) {
    if (!benchprogram::RunQuiet({"md5sum", path})) state.SkipWithError("md5sum failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Data64MB().size()));
}

void BM_IxelXxh64(benchmark::State& state) {
  const auto& d = Data64MB();
  for (auto _ : state) {
    uint64_t h = 0;
    Xxh64OneShot(d.data(), d.size(), &h, 2);
    benchmark::DoNotOptimize(h);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.size()));
}

void BM_IxelXxh64Rle(benchmark::State& state) {
  const auto& d = Data64MB();
  // Creating the state and finishing the digest are timed along with the update, so the rate
  // covers a whole hash from start to end.
  for (auto _ : state) {
    Xxh64State* s = Xxh64New();
    Xxh64UpdateRle(s, d.data(), d.size());
    uint64_t h = 0;
    Xxh64Digest(s, &h, 2);
    benchmark::DoNotOptimize(h);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.size()));
}

// Identical pixels: the case the run-length pre-pass is for.
void BM_IxelXxh64RleUniform(benchmark::State& state) {
  // 64 MB at 4 bytes a pixel is 16,777,216 equal values; being static, the vector is filled once,
  // before the timed loop.
  static const std::vector<uint32_t> pixels((64u << 20) / 4, 0xFF336699u);
  for (auto _ : state) {
    Xxh64State* s = Xxh64New();
    Xxh64UpdateRle(s, pixels.data(), pixels.size() * 4);
    uint64_t h = 0;
    Xxh64Digest(s, &h, 2);
    benchmark::DoNotOptimize(h);
  }
  // The rate counts the bytes handed in, 67,108,864 an iteration, however few are left to hash
  // once runs are collapsed.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pixels.size() * 4));
}

void BM_XxhsumProgram(benchmark::State& state) {
  const std::string& path = DataFile();
  for (auto _ : state) {
    // -H1 selects XXH64 in xxhsum, the same algorithm as the in-process benchmarks.
    if (!benchprogram::RunQuiet({"xxhsum", "-H1", path})) state.SkipWithError("xxhsum failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Data64MB().size()));
}

BENCHMARK(BM_IxelMd5)->Unit(benchmark::kMillisecond);
// The work happens in a child process, whose CPU time the benchmark's own CPU clock misses, so
// iterations and rate go by wall time.
BENCHMARK(BM_Md5sumProgram)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IxelXxh64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IxelXxh64Rle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IxelXxh64RleUniform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XxhsumProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
