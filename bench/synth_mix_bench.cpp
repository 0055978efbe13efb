// The synthesizer's mix of one 5 ms block (220 frames at 44100 Hz) on one core: N looping
// voices at spread pitches of a one-second sample, without effects, at each interpolation
// quality. The figure is the time of a block; a block has 4.99 ms to be ready.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/EngineGlobals.h"
#include "engine/synth/Synthe.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

Handle SonBoucle() {
  std::vector<int16_t> s(44100);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 441.0 * static_cast<double>(i) / 44100.0) +
                                3000 * std::sin(2 * M_PI * 1323.0 * static_cast<double>(i) / 44100.0));
  return NouveauBlocSon(44100u << 16, 69, 0, 44100, s.data(), 44100);
}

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
  Handle son = SonBoucle();
  VoixSynthe* t = GetEtatSynthe().tableVoix;
  for (int32_t i = 0; i < n; ++i) {
    VoixSynthe& v = t[i];
    std::memset(&v, 0, sizeof v);
    v.proprietaire = 1;
    v.indexPortee = -1;
    v.echantillonPrincipal = son;
    v.poidsFondu = 256;
    v.note = static_cast<uint16_t>(36 + i % 60);
    v.pasBase = v.pas = CalculePasVoix(44100u << 16, v.note - 69, 0);
    v.finLecture = 44100 * 2;
    v.longueurBoucle = 44100 * 2;
    v.position = (i * 997 % 44000) * 2;
    v.envVolume.longueur = 2;
    v.envVolume.mots[0] = 0x7FFF;
    v.envVolume.mots[1] = CommandeCourbe(CourbeFixe, 0);
    v.envVolume.valeur = 0x7FFF << 16;
    v.gain = 2000;
    v.blocsAvantFinBoucle = -1;
    v.etat = kVoixJoue;
  }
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
