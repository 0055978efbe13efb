// Dynamics envelopes of the large score (40 staves x 2000 measures x 8 eighth notes) with a
// repeat every 16 bars: the rebuild at playback start, with a crescendo every 4 bars, a fixed
// level every 4 bars and an octave line every 20 bars on each staff, and the factors read at
// each playback step.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/BenchScore.h"
#include "engine/chords/Chords.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/editing/EnveloppesNuances.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/files/Reprises.h"
#include "engine/stream/EnregistrementsNatifs.h"

namespace {

constexpr int32_t kMesure = kTicksRonde;

struct Partition {
  DocumentPartition* doc = benchscore::NouveauDocument();
  PartitionHandle score = doc->scores[0];
  Partition() {
    for (int b = 15; b < benchscore::kMesures; b += 16) AjouteActionMesureType(score, 4, b, false, false);
    CalculeOrdreLecture(score);
    for (int s = 0; s < (*score)->staffCount; ++s) {
      PorteeHandle staff = (*score)->staves[s];
      for (int b = 0; b < benchscore::kMesures; b += 4) {
        Ajoute(staff, 1, b * kMesure, b * kMesure + kMesure);
        Ajoute(staff, 3 + b % 15, (b + 2) * kMesure, (b + 2) * kMesure);
        if (b % 20 == 0) Ajoute(staff, 18, (b + 1) * kMesure, (b + 3) * kMesure);
      }
    }
  }
  ~Partition() {
    LibereEnveloppesPartition(score);
    benchscore::LibereDocument(doc);
  }
  static void Ajoute(PorteeHandle staff, int32_t kind, int32_t left, int32_t right) {
    const int16_t i = AjouteNuance(staff);
    if (i < 0) return;
    NuanceRecord* r = reinterpret_cast<NuanceRecord*>(*(*staff)->dynamics) + i;
    InitNuance(r, kind);
    r->AreaLeft = left;
    r->AreaRight = right;
  }
};

void BM_LibereTamponsPortees(benchmark::State& state) {
  Partition p;
  for (auto _ : state) LibereTamponsPortees(p.score);
  state.counters["entries_staff0"] =
      IxelGetHandleSize((*(*p.score)->staves[0])->enveloppeNuances) / static_cast<double>(sizeof(PointEnveloppe));
  state.counters["played_bars"] = (*p.score)->playOrderCount;
}
BENCHMARK(BM_LibereTamponsPortees)->Unit(benchmark::kMillisecond);

// One playback step: every staff's factor at a played time, walking through the score.
void BM_MetAJourFacteursNuances(benchmark::State& state) {
  Partition p;
  LibereTamponsPortees(p.score);
  const int32_t fin = (*p.score)->playOrderCount * kMesure;
  int32_t t = 0;
  for (auto _ : state) {
    MetAJourFacteursNuances(p.score, t);
    t = (t + 4800) % fin;
  }
}
BENCHMARK(BM_MetAJourFacteursNuances)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
