// A score of 40 staves x 2000 measures x 8 eighth notes a measure: inserting
// every event, recomputing the measure table and layout after a change at
// measure 1, and time-to-measure lookups.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"

namespace {

constexpr int kPortees = 40;
constexpr int kMesures = 2000;
constexpr int kParMesure = 8;
// Eight of these fill one whole note, so a staff's events i = 0 to 7 last exactly as long as its
// first 4/4 measure.
constexpr int32_t kCroche = kTicksRonde / kParMesure;

PartitionHandle NouvelleGrandePartition() {
  PartitionHandle score = NouvellePartition(nullptr);
  // Calculation stays suspended while the measures and staves go in, and ReprendCalculs must
  // follow before the score is handed on, because callers recompute it.
  SuspendCalculs(score);
  AjouteMesuresFin(score, kMesures);
  (*score)->measureCount = kMesures;
  for (int i = 0; i < kPortees; i++) CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  ReprendCalculs(score);
  return score;
}

void RemplitPortees(PartitionHandle score) {
  for (int s = 0; s < kPortees; s++) {
    PorteeHandle staff = (*score)->staves[s];
    // 16,000 events a staff, 640,000 in the whole score.
    for (int32_t i = 0; i < kMesures * kParMesure; i++) {
      // The count before the insert is also the new event's index, so each event goes at the end
      // of the staff.
      int32_t n = (*staff)->eventCount;
      if (!InsereEvenement(staff, n)) return;
      // The address is read through the handle after the insert, since an array that grows may
      // move.
      EvenementRecord& e = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[n];
      // Pitches cycle through 60 to 71: i = 14 gives 62.
      InitSymbole(&e, 60 + (i % 12), kCroche);
    }
  }
}

void BM_InsertAllEvents(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    PartitionHandle score = NouvelleGrandePartition();
    state.ResumeTiming();
    RemplitPortees(score);
    state.PauseTiming();
    LiberePartition(score);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPortees * kMesures * kParMesure);
}
// The count is fixed because each iteration also builds and frees a score off the clock, time the
// library leaves out when it picks a count itself.
BENCHMARK(BM_InsertAllEvents)->Unit(benchmark::kMillisecond)->Iterations(3);

// Measure 1 switches between 4/4 and 3/4; the start ticks and the layout of the
// whole table follow.
void BM_RecomputeAfterChangeAtMeasure1(benchmark::State& state) {
  PartitionHandle score = NouvelleGrandePartition();
  RemplitPortees(score);
  // One full calculation before the loop, so the first timed pass covers just the changed
  // signature.
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  int16_t num = 3;
  for (auto _ : state) {
    // Fetched anew each time round, so no address is kept across a recalculation.
    MesureRecord* t = reinterpret_cast<MesureRecord*>(*(*score)->measureTables[0]);
    t[1].signature.ActualTimeSignatureNumerator = num;
    // Alternating the numerator makes each pass a real change: 3, 4, 3 and so on.
    num = static_cast<int16_t>(num == 3 ? 4 : 3);
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    // The last measure's start depends on the length of measure 1: at 3/4 it comes a quarter note
    // earlier than at 4/4.
    benchmark::DoNotOptimize(GetTempsDebutMesure(score, kMesures - 1));
  }
  LiberePartition(score);
}
BENCHMARK(BM_RecomputeAfterChangeAtMeasure1)->Unit(benchmark::kMicrosecond);

// Only the start ticks: the measure-table bit alone.
void BM_RecomputeStartTicksAfterChangeAtMeasure1(benchmark::State& state) {
  PartitionHandle score = NouvelleGrandePartition();
  RemplitPortees(score);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  int16_t num = 3;
  for (auto _ : state) {
    MesureRecord* t = reinterpret_cast<MesureRecord*>(*(*score)->measureTables[0]);
    t[1].signature.ActualTimeSignatureNumerator = num;
    num = static_cast<int16_t>(num == 3 ? 4 : 3);
    // Layout is neither invalidated nor recomputed here, so the gap to the previous benchmark is
    // what the horizontal part costs.
    InvalideCalculsPartition(score, RecalculTemps);
    RecalculePartition(score, RecalculTemps);
    benchmark::DoNotOptimize(GetTempsDebutMesure(score, kMesures - 1));
  }
  LiberePartition(score);
}
BENCHMARK(BM_RecomputeStartTicksAfterChangeAtMeasure1)->Unit(benchmark::kMicrosecond);

void BM_MillionTimeToMeasureLookups(benchmark::State& state) {
  // The staves stay without events, as the lookups concern measures alone.
  PartitionHandle score = NouvelleGrandePartition();
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  const int64_t fin = static_cast<int64_t>(kMesures) * kTicksRonde;
  for (auto _ : state) {
    // Restarting from the same seed gives every iteration the same million ticks.
    uint32_t x = 12345;
    int64_t somme = 0;
    for (int i = 0; i < 1000000; i++) {
      // Unsigned arithmetic wraps modulo 2^32, which this generator relies on.
      x = x * 1664525u + 1013904223u;
      // The remainder lies in 0 to fin - 1, so each tick falls inside the score.
      somme += GetMesureAtTemps(score, static_cast<int32_t>(x % fin));
    }
    benchmark::DoNotOptimize(somme);
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
  LiberePartition(score);
}
BENCHMARK(BM_MillionTimeToMeasureLookups)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
