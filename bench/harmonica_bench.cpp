// The hole assignment of a harmonica staff (it runs after every edit of the staff): 16000 notes,
// every fourth event starting a three-note chord, on the major model with bends and over-notes
// and the smoothing of single notes on (aim: under 20 ms). Beside it, a plain scan that only
// looks every note's pitch up in the working table's 16 rows.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/tablature/TablatureFrettee.h"
#include "engine/score/Evenements.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kNotes = 16000;

PorteeHandle PorteeHarmonica(PartitionHandle score) {
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  if (staff == nullptr || GetStaffTable(staff, PartieHarmonica) == nullptr) return nullptr;
  DonneesHarmonica* d = DonneesHarmonicaPartie(*GetPartStaffRecord(staff));
  d->modelId = 0;
  d->baseNote = 60;
  d->bends = 1;
  d->overNotes = 1;
  d->optimiseMoves = 1;
  static const int8_t kMelodie[8] = {60, 62, 64, 65, 67, 69, 71, 72};
  for (int32_t i = 0; i < kNotes; ++i) {
    const int32_t n = (*staff)->eventCount;
    if (!InsereEvenement(staff, n)) break;
    EvenementRecord* e = EvenementPartie(staff, n);
    InitSymbole(e, kMelodie[i % 8], kTicksRonde / 8);
    // Events 0, 1 of every group of four are chained to the next: a three-note chord.
    if (i % 4 == 0 || i % 4 == 1) e->flags |= EvtChaine;
  }
  return staff;
}

void BM_HarmonicaHolesOf16000Notes(benchmark::State& state) {
  PartitionHandle score = NouvellePartition(nullptr);
  SuspendCalculs(score);
  PorteeHandle staff = PorteeHarmonica(score);
  if (staff == nullptr) {
    state.SkipWithError("no staff");
    return;
  }
  for (auto _ : state) {
    CalculeDoigtesHarmonica(staff);
    benchmark::DoNotOptimize(EvenementPartie(staff, kNotes - 1)->secondLink);
  }
  LiberePartition(score);
}
BENCHMARK(BM_HarmonicaHolesOf16000Notes)->Unit(benchmark::kMillisecond);

void BM_PlainPitchScanOfTheRows(benchmark::State& state) {
  PartitionHandle score = NouvellePartition(nullptr);
  SuspendCalculs(score);
  PorteeHandle staff = PorteeHarmonica(score);
  if (staff == nullptr) {
    state.SkipWithError("no staff");
    return;
  }
  TrousHarmonica t;
  PrepareTrousHarmonica(0, staff, &t);
  for (auto _ : state) {
    int32_t somme = 0;
    for (int32_t i = 0; i < kNotes; ++i) {
      const int32_t p = EvenementPartie(staff, i)->pitch;
      for (int k = 0; k < 16; ++k)
        for (int h = 0; h < 10; ++h) somme += t.rows[k][h] == p ? h : 0;
    }
    benchmark::DoNotOptimize(somme);
  }
  LiberePartition(score);
}
BENCHMARK(BM_PlainPitchScanOfTheRows)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
