// Packing and unpacking 10^6 small signed integers (delta-coded curve values) against a
// plain copy of the same array.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/layout/TableauxCompactes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Times packing and unpacking of one shared array, with memcpy as the baseline. The unpacking run
// packs once before its loop, so that cost stays out of its time.
constexpr int32_t kCount = 1000000;

const std::vector<int32_t>& Deltas() {
  static const std::vector<int32_t> v = [] {
    std::mt19937 rng(3);
    std::vector<int32_t> d(kCount);
    // The remainder is 0 to 40, so values run from -20 to 20. The cast comes first to keep the
    // subtraction signed: 5 becomes -15.
    for (int32_t& x : d) x = static_cast<int32_t>(rng() % 41) - 20;
    return d;
  }();
  return v;
}

void BM_Pack(benchmark::State& state) {
  for (auto _ : state) {
    Handle h = CompacteTableauEntiers(Deltas().data(), kCount, true);
    benchmark::DoNotOptimize(h);
    IxelDisposeHandle(h);
  }
}

void BM_Unpack(benchmark::State& state) {
  Handle h = CompacteTableauEntiers(Deltas().data(), kCount, true);
  std::vector<int32_t> out(kCount);
  const int32_t n = IxelGetHandleSize(h);
  for (auto _ : state) {
    // The data passed starts 4 bytes into the handle, so the length drops by 4 too: a 1000-byte
    // handle gives 996.
    DecompacteTableauEntiers(reinterpret_cast<const uint8_t*>(*h) + 4, n - 4, out.data(), kCount, true);
    benchmark::DoNotOptimize(out.data());
  }
  IxelDisposeHandle(h);
}

void BM_PlainCopy(benchmark::State& state) {
  std::vector<int32_t> out(kCount);
  for (auto _ : state) {
    std::memcpy(out.data(), Deltas().data(), kCount * sizeof(int32_t));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_Pack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unpack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
