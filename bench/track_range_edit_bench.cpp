// Audio-track and curve paths a musician waits on: normalise, linear fade and reverse of a
// 10-minute mono 44.1 kHz track; one tie and one brace through the variadic curve, and a tie as
// the score drawing paints it.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/drawing/Courbes.h"
#include "engine/drawing/CourbesEpaisses.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/audio/Flux.h"
#include "engine/dialogs/samples/EditionFlux.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"

namespace {

// An offscreen 32-bit port made current for the benchmark's life, the old port put back after.
struct PortPistes {
  GrafPtr avant = nullptr;
  PortRecord* port = nullptr;
  PortPistes(int16_t w, int16_t h) {
    IxelInitGraphics(nullptr, 0);
    GetPort(&avant);
    port = NewOffscreenPort(w, h, 32, 1);
    SetPort(port);
  }
  ~PortPistes() {
    SetPort(avant);
    DisposePort(port);
  }
};

// A 10-minute mono 44.1 kHz stream of a decaying tone, in 32-bit samples.
int16_t FluxDixMinutes() {
  constexpr int32_t n = 44100 * 600;
  const int16_t f = CreeFlux("bench", 0, 1, 44100, 32);
  if (f == 0) return 0;
  std::vector<int32_t> bloc(44100);
  for (int32_t s = 0; s < n; s += 44100) {
    for (int32_t i = 0; i < 44100; ++i)
      bloc[i] = static_cast<int32_t>(1.0e9 * std::sin(2 * M_PI * 440.0 * (s + i) / 44100.0));
    WriteFlux32b(bloc.data(), 44100, f);
  }
  return f;
}

void BM_EditionFlux(benchmark::State& state) {
  char dossier[] = "/tmp/audio-track-bench-XXXXXX";
  if (mkdtemp(dossier) == nullptr) return;
  SetDossierTemporairePrefere(dossier);
  InitDossierTemporaire();
  const int16_t f = FluxDixMinutes();
  if (f == 0) {
    state.SkipWithError("no stream");
    return;
  }
  const int32_t n = LongueurFlux(f);
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0:
        GetReglagesEditionFlux().normalise = true;
        GetReglagesEditionFlux().gain = 100;
        VolumeFlux(f, 0, n);
        break;
      case 1:
        GetReglagesEditionFlux().niveauFondu = 20;
        GetReglagesEditionFlux().fonduExponentiel = false;
        FonduFlux(f, 0, n);
        break;
      default: InverseTempsFlux(f, 0, n); break;
    }
  }
  LibereFlux(f);
  LibereFichiersTemporaires();
  std::filesystem::remove_all(dossier);
}
BENCHMARK(BM_EditionFlux)->Arg(0)->Arg(1)->Arg(2)->ArgName("normalise_fade_reverse")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Courbe(benchmark::State& state) {
  const PortPistes port(400, 300);
  for (auto _ : state) {
    if (state.range(0) == 0) {
      // A tie over two notes.
      DessineCourbe(1, 20, 40, 100, 20, 120, 80, 60, 200, 100, 20, kFinCourbe);
    } else {
      // A brace of a grand staff: two halves meeting at the middle.
      DessineCourbe(1, 20, 60, 20, 10, 40, 60, 40, 50, 110, 40, 30, 140, 10, kFinCourbe);
      DessineCourbe(1, 20, 30, 140, 10, 50, 170, 40, 40, 220, 40, 60, 260, 10, kFinCourbe);
    }
  }
}
BENCHMARK(BM_Courbe)->Arg(0)->Arg(1)->ArgName("tie_brace")->Unit(benchmark::kMicrosecond);

// A tie as the score drawing paints it (a link segment of style 0).
void BM_LiaisonPartition(benchmark::State& state) {
  const PortPistes port(400, 300);
  for (auto _ : state) DessineCourbeLiaison(0, 40, 100, 200, 100, 120, 0.0f, 86, 40);
}
BENCHMARK(BM_LiaisonPartition)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
