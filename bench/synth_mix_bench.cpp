// The synthesizer's mix of one 5 ms block (220 frames at 44100 Hz) on one core: N looping
// voices at spread pitches of a one-second sample, without effects, at each interpolation
// quality. The figure is the time of a block; a block has 4.99 ms to be ready.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchVoices.h"
#include "engine/EngineGlobals.h"
#include "engine/synth/Synthe.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

void BM_MixVoices(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const uint32_t qualite = static_cast<uint32_t>(state.range(1));
  ResetEngineGlobals();
  ReglagesDigit r = ReglagesDigitDefaut();
  r.NbVoix = static_cast<int16_t>(n);
  r.Qualite = qualite;
  CalculeFormatSortie(&r);
  if (!AlloueTableVoix(&r) || !OuvreSynthe(&r) || !CreeCanauxEffets(nullptr, 0, &r)) {
    state.SkipWithError("no synthesizer");
    return;
  }
  Handle son = benchvoices::SonBoucle();
  VoixSynthe* t = GetEtatSynthe().tableVoix;
  for (int32_t i = 0; i < n; ++i) benchvoices::PrepareVoixBoucle(t[i], son, i, -1);
  std::vector<int16_t> out(440);
  int32_t position = 0;
  for (auto _ : state) {
    MixVoices(nullptr, position++, out.data(), 880);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
  LibereCanauxEffets();
  FermeSynthe();
  IxelDisposeHandle(son);
}

void Tailles(benchmark::internal::Benchmark* b) {
  for (int q : {0, 1, 2, 3})
    for (int n : {8, 64, 256, 1024, 2048, 4096}) b->Args({n, q});
}
BENCHMARK(BM_MixVoices)->Apply(Tailles)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
