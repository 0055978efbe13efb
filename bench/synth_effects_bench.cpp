// The synthesizer's mix of one 5 ms block (220 frames at 44100 Hz, Qualite 1) on one core with
// effects: N looping voices spread over S staves, each staff's channel running a swept
// resonator, a flanger and the multiband equalizer; then the same with every staff sending into
// one shared reverb and the document's master chain (echo, bass boost, limiter). The figures are
// the median and the 99.9th percentile of a block's thread CPU time over 4000 blocks against the
// block's 4.99 ms.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "bench/BenchVoices.h"
#include "engine/EngineGlobals.h"
#include "engine/synth/Synthe.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

ParamFx Chaine(bool reverb) {
  ParamFx p{};
  p.ResonatorType = 3;
  p.LFOResonatorStartFrequency = 800, p.LFOResonatorMinFrequency = 400, p.LFOResonatorMaxFrequency = 3000;
  p.LFOResonatorResonance = 60, p.LFOResonatorGain = 60, p.LFOResonatorPeriod = 2000;
  p.FlangerType = 2, p.FlangerMinDelay = 1000, p.FlangerMaxDelay = 6000, p.FlangerPeriod = 3000, p.FlangerPower = 60;
  p.EqualizerType = 3;
  for (int b = 0; b < 11; ++b) p.MultibandEQLevels[b] = static_cast<int16_t>((b % 3 - 1) * 6);
  if (reverb) p.ReverbType = 4, p.ReverbTime = 2000, p.ReverbPower = 40;
  return p;
}

double TempsFil() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double Centile(std::vector<double>& v, double q) {
  if (v.empty()) return 0.0;
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(i), v.end());
  return v[i];
}

// Arguments: voices, staves, 1 for the shared reverb and the master chain.
void BM_MixVoicesEffets(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const int32_t nbPortees = static_cast<int32_t>(state.range(1));
  const bool partage = state.range(2) != 0;
  ResetEngineGlobals();
  ReglagesDigit r = ReglagesDigitDefaut();
  r.NbVoix = static_cast<int16_t>(n);
  r.Qualite = 1;
  CalculeFormatSortie(&r);
  const int32_t zero = 0;
  const ParamFx reglage = Chaine(partage);
  const ProgrammeFxPortee programme{1, &zero, &reglage, 0};
  std::vector<PorteeCanalSynthe> portees(static_cast<size_t>(nbPortees));
  for (int32_t k = 0; k < nbPortees; ++k)
    portees[static_cast<size_t>(k)] = PorteeCanalSynthe{-1, 1, static_cast<int16_t>(k * 127 / std::max(1, nbPortees - 1)), &programme};
  if (!AlloueTableVoix(&r) || !OuvreSynthe(&r) || !CreeCanauxEffets(portees.data(), nbPortees, &r)) {
    state.SkipWithError("no synthesizer");
    return;
  }
  ReglagesPostTraitement post = ReglagesPostTraitementDefaut();
  post.IsReverb = post.IsBassBoost = post.IsAgc = 1;
  CalculeParamPostTraitement(&post, 44100);
  Handle son = benchvoices::SonBoucle();
  VoixSynthe* t = GetEtatSynthe().tableVoix;
  for (int32_t i = 0; i < n; ++i) benchvoices::PrepareVoixBoucle(t[i], son, i, static_cast<int16_t>(i % nbPortees));
  std::vector<int16_t> out(440);
  std::vector<double> us;
  us.reserve(4000);
  int32_t position = 0;
  for (auto _ : state) {
    us.clear();
    for (int32_t b = 0; b < 4000; ++b) {
      const double t0 = TempsFil();
      MixVoices(partage ? &post : nullptr, position, out.data(), 880);
      us.push_back(TempsFil() - t0);
      position += 2;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["median_us"] = Centile(us, 0.5);
  state.counters["p999_us"] = Centile(us, 0.999);
  state.counters["shared_units"] = GetNbEffetsPartages();
  LibereCanauxEffets();
  FermeSynthe();
  IxelDisposeHandle(son);
}

void Tailles(benchmark::internal::Benchmark* b) {
  for (int partage : {0, 1})
    for (int portees : {1, 4, 8, 16, 32})
      for (int n : {64, 256, 1024}) b->Args({n, portees, partage});
}
BENCHMARK(BM_MixVoicesEffets)->Apply(Tailles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
BENCHMARK_MAIN();
