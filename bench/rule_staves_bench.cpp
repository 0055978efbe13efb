// The split of staves by the instruments of their rules, run before play: 40 staves of 64 bars
// of quarters, each with a rule catching the marked notes (one in four) for an instrument of its
// own and a velocity rule that keeps the staff's instrument (`GenerePorteesLois`; aim under
// 10 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "engine/editing/PorteesLois.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/OstLois.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/SlotsObjets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kPortees = 40;
constexpr int32_t kNotes = 64 * 4;
constexpr int16_t kMarque = 1;

void RemplitPortee(PartitionHandle score, PorteeHandle s, int32_t k) {
  (*s)->instrumentIndex = AllocInstrumentSlot(score);
  std::snprintf((*s)->name, sizeof (*s)->name, "Staff %d", static_cast<int>(k));
  for (int32_t i = 0; i < kNotes; ++i) {
    EvenementRecord e{};
    InitSymbole(&e, static_cast<int16_t>(55 + (i * 7 + k) % 24), 40320);
    e.velocity = static_cast<uint8_t>(40 + i % 60);
    const int32_t n = AjouteNoteAuTemps(s, &e, i * 40320, false);
    if (i % 4 == 1) AjouteMarqueEvenement(s, n, kMarque, 0, 0, 0, false);
  }
  LoiRecord* a = GetLoiPortee(s, NouvelleLoi(s));
  std::snprintf(a->Title, sizeof a->Title, "Marked");
  a->AppliedInstrument = AllocInstrumentSlot(score);
  a->IsOrnamentCriterion = 1;
  a->OrnamentCriterion = kMarque;
  a->IsContinueProcessing = 0;
  LoiRecord* b = GetLoiPortee(s, NouvelleLoi(s));
  std::snprintf(b->Title, sizeof b->Title, "Soft");
  b->IsOrnamentCriterion = 0;
  b->IsDefaultInstrument = 1;
  b->IsVelocityCriterion = 1;
  b->MinVelocityCriterion = 0;
  b->MaxVelocityCriterion = 127;
  b->AppliedMinVelocity = 30;
  b->AppliedMaxVelocity = 90;
}

void BM_GenerePorteesLois40Portees(benchmark::State& state) {
  DocumentPartition* doc = NouvelEnregistrementDocument();
  PartitionHandle score = NouvellePartition(doc);
  doc->currentScore = score;
  for (int32_t k = 0; k < kPortees; ++k) RemplitPortee(score, CreePorteeAvecClef(score, 0, 1, false), k);
  for (auto _ : state) {
    const bool ok = GenerePorteesLois(score);
    state.PauseTiming();
    state.counters["ok"] = ok ? 1 : 0;
    state.counters["staves"] = (*score)->staffCount;
    SupprimePorteesLois(score);
    RazMarquesEclatement(score);
    state.ResumeTiming();
  }
  SupprimePartitionDuDocument(doc, score);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}
BENCHMARK(BM_GenerePorteesLois40Portees)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
