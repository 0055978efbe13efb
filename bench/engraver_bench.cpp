// The engraver's spacing of a long score: 8 staves of mixed note values, every measure
// spaced from scratch, then one edited measure spaced again, beside a plain pass that only
// sums the same durations (the floor of any pass over the events).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/shell/ObservateursShell.h"
#include "engine/ObservateursMoteur.h"
#include "engine/drawing/Offscreens.h"
#include "engine/layout/Graveur.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/text/OSTTEXT.h"

namespace {

constexpr int kPortees = 8;
constexpr int kMesures = 7999;  // the most a score holds
constexpr int32_t kNoire = kTicksRonde / 4, kCroche = kTicksRonde / 8;

// One 4/4 measure of each pattern, a different one on each staff and measure.
constexpr int32_t kMotifs[][8] = {
    {kNoire, kNoire, kNoire, kNoire},
    {kCroche, kCroche, kCroche, kCroche, kCroche, kCroche, kCroche, kCroche},
    {2 * kNoire, kNoire, kCroche, kCroche},
    {3 * kCroche, kCroche, 2 * kNoire},
    {kTicksRonde},
    {kCroche / 2, kCroche / 2, kCroche, kNoire, 2 * kNoire},
};
constexpr int kNbMotifs = sizeof kMotifs / sizeof kMotifs[0];

PartitionHandle Partition() {
  InstalleObservateursModele();
  PartitionHandle score = NouvellePartition(nullptr);
  SuspendCalculs(score);
  AjouteMesuresFin(score, kMesures);
  (*score)->measureCount = kMesures;
  for (int i = 0; i < kPortees; i++) CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  ReprendCalculs(score);
  for (int s = 0; s < kPortees; s++) {
    PorteeHandle staff = (*score)->staves[s];
    (*staff)->shown = 1;
    for (int m = 0; m < kMesures; m++) {
      for (int32_t d : kMotifs[(s + m) % kNbMotifs]) {
        if (d == 0) break;
        const int32_t n = (*staff)->eventCount;
        if (!InsereEvenement(staff, n)) return score;
        InitSymbole(&reinterpret_cast<EvenementRecord*>(*(*staff)->events)[n], 60 + (n % 12), d);
      }
    }
  }
  InitReglagesGraveurEtat(&(*score)->engraverSettings, true);
  InvalideCalculsPartition(score, RecalculTemps);
  RecalculePartition(score, RecalculTemps);
  for (int s = 0; s < kPortees; s++) RecalculeDebutsEvenements((*score)->staves[s]);
  return score;
}

void BM_SpacingCold(benchmark::State& state) {
  PartitionHandle score = Partition();
  for (auto _ : state) RecalculeEspacementGraveurPartition(score);
  state.SetItemsProcessed(state.iterations() * kMesures);
  LiberePartition(score);
}
BENCHMARK(BM_SpacingCold)->Unit(benchmark::kMillisecond);

// The same score with its first staff singing a word on every note: each measure's
// syllables are measured in their font as the engine's wiring measures them.
void BM_SpacingColdWithLyrics(benchmark::State& state) {
  PartitionHandle score = Partition();
  ObservateursModele t = Observateurs();
  RemplitObservateursMoteur(&t);
  InstalleObservateurs(t);
  CreeOffscreenPartage();
  PorteeHandle chant = (*score)->staves[0];
  (*chant)->lyricsFlag = 1;
  for (int m = 0; m < kMesures; m++)
    InsertTextBlockIndex(chant, -1, static_cast<int16_t>(m), 0, BlocTexteParoles, "won- der- ful mer- ry hap- py days",
                         nullptr);
  for (auto _ : state) RecalculeEspacementGraveurPartition(score);
  state.SetItemsProcessed(state.iterations() * kMesures);
  LiberePartition(score);
}
BENCHMARK(BM_SpacingColdWithLyrics)->Unit(benchmark::kMillisecond);

void BM_SpacingAfterOneEdit(benchmark::State& state) {
  PartitionHandle score = Partition();
  RecalculeEspacementGraveurPartition(score);
  for (auto _ : state) {
    OublieTaquetsMesure(score, kMesures / 2);
    ChargeTaquetsMesure(score, kMesures / 2);
    benchmark::DoNotOptimize(NbTaquetsCourants());
  }
  LiberePartition(score);
}
BENCHMARK(BM_SpacingAfterOneEdit)->Unit(benchmark::kMicrosecond);

void BM_SumDurations(benchmark::State& state) {
  PartitionHandle score = Partition();
  for (auto _ : state) {
    int64_t somme = 0;
    for (int s = 0; s < kPortees; s++) {
      PorteeHandle staff = (*score)->staves[s];
      const auto* e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
      for (int32_t i = 0; i < (*staff)->eventCount; i++) somme += e[i].duration;
    }
    benchmark::DoNotOptimize(somme);
  }
  state.SetItemsProcessed(state.iterations() * kMesures);
  LiberePartition(score);
}
BENCHMARK(BM_SumDurations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
