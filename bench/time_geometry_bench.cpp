// The time geometry every redraw and hit test asks of a laid-out score of 2000 measures:
// times to x, x back to times, and the bar under an x.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/layout/BarGeometry.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"

namespace {

constexpr int kMesures = 2000;
constexpr int kAppels = 1000000;

// 4/4 bars 200 units apart: header 30, notes 160, trailing 10.
PartitionHandle PartitionAplat() {
  PartitionHandle score = NouvellePartition(nullptr);
  AjouteMesuresFin(score, kMesures);
  (*score)->measureCount = kMesures;
  (*score)->recalcPending = 0;
  auto* t = reinterpret_cast<MesureRecord*>(*(*score)->measureTables[0]);
  for (int i = 0; i < kMesures; i++) {
    t[i].tempsDebut = i * kTicksRonde;
    t[i].xDebut = 200 * i;
    t[i].decalageNotes = 30;
    t[i].largeurNotes = 160;
    t[i].espaceFin = 10;
    t[i].largeurTotale = 200;
    t[i].echelleNotes = 1000.0f;
  }
  return score;
}

void BM_MillionTimeToPixel(benchmark::State& state) {
  PartitionHandle score = PartitionAplat();
  for (auto _ : state) {
    int64_t somme = 0;
    for (int32_t i = 0; i < kAppels; i++)
      somme += TimeToPixel(score, static_cast<int32_t>((i * 7919LL) % (kMesures * int64_t{kTicksRonde})));
    benchmark::DoNotOptimize(somme);
  }
  LiberePartition(score);
}
BENCHMARK(BM_MillionTimeToPixel)->Unit(benchmark::kMillisecond);

void BM_MillionPixelToTime(benchmark::State& state) {
  PartitionHandle score = PartitionAplat();
  for (auto _ : state) {
    int64_t somme = 0;
    for (int32_t i = 0; i < kAppels; i++)
      somme += PixelToTime(score, static_cast<int32_t>((i * 7919LL) % (kMesures * 200)));
    benchmark::DoNotOptimize(somme);
  }
  LiberePartition(score);
}
BENCHMARK(BM_MillionPixelToTime)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
