// Base64 of 64 MB: the toolkit's encoder (and decoder) against the base64
// program on the same data.
#include <benchmark/benchmark.h>

#include "bench/BenchProgram.h"
#include "toolkit/compress/IxelDataCodecs.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using benchprogram::Data64MB;
using benchprogram::DataFile;

// Allocating and disposing of the result are timed with the encoding, since each call returns a
// new handle that the caller owns.
void BM_IxelBase64Encode(benchmark::State& state) {
  const auto& d = Data64MB();
  for (auto _ : state) {
    Handle h = Base64EncodeToHandle(d.data(), static_cast<long>(d.size()));
    benchmark::DoNotOptimize(h);
    IxelDisposeHandle(h);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.size()));
}

// The text is encoded once, outside the timing, and one output handle serves all the passes.
// Throughput counts the decoded bytes and not the longer text, so it compares directly with the
// encoder's.
void BM_IxelBase64Decode(benchmark::State& state) {
  const auto& d = Data64MB();
  Handle text = Base64EncodeToHandle(d.data(), static_cast<long>(d.size()));
  Handle out = IxelNewHandle(0, FourCC("bnch"));
  for (auto _ : state) {
    Base64DecodeToHandle(*text, out);
    benchmark::DoNotOptimize(*out);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.size()));
  IxelDisposeHandle(text);
  IxelDisposeHandle(out);
}

// The data file is obtained before the loop, so making it isn't timed. -w 0 turns off line
// wrapping, leaving one unbroken line.
void BM_Base64Program(benchmark::State& state) {
  const std::string& path = DataFile();
  for (auto _ : state) {
    if (!benchprogram::RunQuiet({"base64", "-w", "0", path})) state.SkipWithError("base64 failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Data64MB().size()));
}

BENCHMARK(BM_IxelBase64Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IxelBase64Decode)->Unit(benchmark::kMillisecond);
// Measured in real time, as the work happens in a child process.
BENCHMARK(BM_Base64Program)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
