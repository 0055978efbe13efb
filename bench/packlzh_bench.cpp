// LZH packing and unpacking of 50 MB of mixed data (words, small binary records,
// runs and random stretches), with gzip -1 and gzip -d on the same data as a
// reference for speed.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchProgram.h"
#include "engine/files/PackLZH.h"

namespace {

// Times PackLZH and UnpackLZH in memory and the gzip program on files holding the same bytes. The
// data is built once, on first use, and shared by the benchmarks, so none may change it.
// Throughput is counted in unpacked bytes in both directions, which keeps the four rates
// comparable.
const std::vector<unsigned char>& Mixed50MB() {
  static const std::vector<unsigned char> data = [] {
    static const char* const words[] = {"note ", "staff ", "measure ", "tempo ", "clef ", "slur ", "voice ", "key "};
    std::vector<unsigned char> v;
    v.reserve(50u << 20);
    // The fixed seed gives the same bytes on every run. It must not be zero, since shifts and xors
    // would then yield zero forever.
    uint32_t x = 2463534242u;
    auto next = [&x] {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      return x;
    };
    while (v.size() < (50u << 20)) {
      uint32_t kind = next() % 4;
      for (int k = 0; k < 4096; ++k) {
        if (kind == 0) {
          for (const char* w = words[next() % 8]; *w; ++w) v.push_back(static_cast<unsigned char>(*w));
        } else if (kind == 1) {
          // Records of 8 bytes: four zeros, then four values from 0 to 11.
          v.push_back(static_cast<unsigned char>(k % 8 < 4 ? 0 : next() % 12));
        } else if (kind == 2) {
          v.push_back(static_cast<unsigned char>(next()));
        } else {
          // Gives runs of 512 equal bytes, with values 0 to 7 across the 4096 steps.
          v.push_back(static_cast<unsigned char>(k / 512));
        }
      }
    }
    // Stretches are finished whole and a word adds 4 to 8 bytes per step, so the loop can
    // overshoot; this cuts back to exactly 52428800 bytes.
    v.resize(50u << 20);
    return v;
  }();
  return data;
}

const std::string& MixedFile() {
  static const std::string path = benchprogram::WriteTempFile(Mixed50MB(), "lzhbench");
  return path;
}

void BM_PackLZH(benchmark::State& state) {
  auto& d = const_cast<std::vector<unsigned char>&>(Mixed50MB());
  std::vector<unsigned char> out(d.size());
  int64_t m = 0;
  for (auto _ : state) {
    m = PackLZH(false, d.data(), static_cast<int64_t>(d.size()), false, out.data(), static_cast<int64_t>(out.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["ratio%"] = 100.0 * static_cast<double>(m) / static_cast<double>(d.size());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.size()));
}

void BM_UnpackLZH(benchmark::State& state) {
  auto& d = const_cast<std::vector<unsigned char>&>(Mixed50MB());
  std::vector<unsigned char> packed(d.size());
  int64_t m = PackLZH(false, d.data(), static_cast<int64_t>(d.size()), false, packed.data(),
                      static_cast<int64_t>(packed.size()));
  std::vector<unsigned char> out(d.size());
  int64_t n = 0;
  for (auto _ : state) {
    // The input length is m, the packed size, not the size of the buffer, which is as large as the
    // unpacked data.
    n = UnpackLZH(false, packed.data(), m, false, out.data(), static_cast<int64_t>(out.size()));
    benchmark::DoNotOptimize(out.data());
  }
  // Compared after the loop so that the check is not timed; it covers the last pass only.
  if (n != static_cast<int64_t>(d.size()) || out != d) state.SkipWithError("round trip failed");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.size()));
}

void BM_Gzip1Program(benchmark::State& state) {
  const std::string& path = MixedFile();
  for (auto _ : state) {
    if (!benchprogram::RunQuiet({"gzip", "-1", "-c", path})) state.SkipWithError("gzip failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Mixed50MB().size()));
}

void BM_Gunzip1Program(benchmark::State& state) {
  const std::string gz = MixedFile() + ".gz";
  const auto& d = Mixed50MB();
  // Level 1 matches the gzip -1 benchmark.
  gzFile g = gzopen(gz.c_str(), "wb1");
  // gzclose is part of the test because it writes out the data still buffered; the file is
  // complete only after it.
  if (g == nullptr || gzwrite(g, d.data(), static_cast<unsigned>(d.size())) != static_cast<int>(d.size()) ||
      gzclose(g) != Z_OK) {
    state.SkipWithError("gzip file not written");
    return;
  }
  for (auto _ : state) {
    // With -c the output goes to standard output and the .gz file stays in place for the next
    // pass.
    if (!benchprogram::RunQuiet({"gzip", "-d", "-c", gz})) state.SkipWithError("gzip -d failed");
  }
  remove(gz.c_str());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Mixed50MB().size()));
}

BENCHMARK(BM_PackLZH)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackLZH)->Unit(benchmark::kMillisecond);
// Wall time is used because gzip works in its own process, whose CPU time is not counted in this
// one's.
BENCHMARK(BM_Gzip1Program)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Gunzip1Program)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
