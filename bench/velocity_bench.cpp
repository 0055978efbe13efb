// The velocity dialog's ramp on the whole score of `score_bench` (40 staves x 2000 measures x 8
// eighth notes) selected: `AppliqueVelociteSelection` with the ramp rule, each staff's ramp
// from its first to its last symbol. The aim is under 50 ms.
#include <benchmark/benchmark.h>

#include "BenchScore.h"
#include "engine/dialogs/common/DialogueVelocite.h"

namespace {

void BM_VelocityRampOverTheWholeScore(benchmark::State& state) {
  DocumentPartition* doc = benchscore::NouveauDocument();
  PartitionHandle score = doc->currentScore;
  PartitionRecord* p = *score;
  p->firstSelectedStaff = 0;
  p->lastSelectedStaff = benchscore::kPortees - 1;
  p->selectionStart = 0;
  p->selectionEnd = benchscore::kMesures * kTicksRonde;
  p->selectionShown = 1;
  p->selectionKind = 0;
  GetValeursVelocite().debutRampe = 20;
  GetValeursVelocite().finRampe = 100;
  for (auto _ : state) AppliqueVelociteSelection(score, VelociteProgressive);
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*(*score)->staves[0])->events);
  state.counters["last"] = ev[(*(*score)->staves[0])->eventCount - 1].velocity;
  state.counters["notes"] = static_cast<double>(benchscore::kPortees) * benchscore::kMesures * benchscore::kParMesure;
  benchscore::LibereDocument(doc);
}
BENCHMARK(BM_VelocityRampOverTheWholeScore)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
