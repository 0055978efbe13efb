// The rhythm matrix turned into drum staves at every play start: a 2000-bar matrix whose one
// cell repeats a one-bar 4/4 pattern of 8 lines of sixteenth notes over every bar (aim: under
// 100 ms), the generated staves removed again after each run.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine/ObservateursMoteur.h"
#include "engine/chords/Chords.h"
#include "engine/links/Plages.h"
#include "engine/misc/Misc.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "bench/BenchScore.h"

namespace {

// Eight lines of sixteen notes make 128 notes a bar, or 256 000 over the 2000 bars.
constexpr int32_t kMesures = 2000, kLignes = 8, kDoubles = 16;

void BM_GenerateTheStavesOfA2000BarMatrix(benchmark::State& state) {
  // Starts from the observers already in place, so entries that the fill leaves alone stay
  // installed.
  ObservateursModele t = Observateurs();
  RemplitObservateursMoteur(&t);
  InstalleObservateurs(t);
  DocumentPartition* doc = NouvelEnregistrementDocument();
  PartitionHandle score = NouvellePartition(doc);
  // Calculations stay suspended until the bars are added and the count is set; the matching resume
  // must follow before the score is used.
  SuspendCalculs(score);
  AjouteMesuresFin(score, kMesures);
  (*score)->measureCount = kMesures;
  ReprendCalculs(score);
  if ((*score)->rangeList1 == nullptr) (*score)->rangeList1 = NouvelleListePlages(1);
  (*score)->playbackOptions[OptionRythmesActifs] = 1;
  const int16_t k = AjouteRythme(score, 0);
  // A negative index means that no pattern was added; the list is tested again because its
  // creation just above may have failed.
  if (k < 0 || (*score)->rangeList1 == nullptr) {
    state.SkipWithError("no pattern");
    return;
  }
  Handle variantes = IxelNewHandleClear(kLignes * static_cast<int32_t>(sizeof(VarianteMotif)), FourCC("benc"));
  for (int32_t l = 0; l < kLignes; ++l) {
    Handle evs = IxelNewHandleClear(kDoubles * static_cast<int32_t>(sizeof(EvenementRecord)), FourCC("benc"));
    // Each line has a pitch of its own, from 35 to 42, and its sixteen equal notes fill one whole
    // note.
    for (int32_t i = 0; i < kDoubles; ++i)
      InitSymbole(reinterpret_cast<EvenementRecord*>(*evs) + i, static_cast<int8_t>(35 + l), kTicksRonde / kDoubles);
    VarianteMotif& v = reinterpret_cast<VarianteMotif*>(*variantes)[l];
    std::snprintf(v.name, sizeof v.name, "Line %d", static_cast<int>(l));
    v.value = static_cast<int16_t>(l);
    v.events = evs;
    v.eventCount = kDoubles;
  }
  MotifRythme* r = GetRythme(score, k);
  r->values[0] = 1;
  r->values[1] = 4;
  r->values[2] = 4;
  // The pattern now holds the variants, and they in turn their event handles; nothing below
  // disposes of them separately.
  r->variants = variantes;
  r->variantCount = kLignes;
  // The last bar is inclusive, hence 1999 for 2000 bars. On failure the skip makes the timed loop
  // run zero times, and control still reaches the release of the document.
  if (AjoutePlage((*score)->rangeList1, -1, 0, 0, kMesures - 1, k) < 0) state.SkipWithError("no range");
  for (auto _ : state) {
    GenereRythmes(score, 0);
    // Removal is not timed, and it must come before the next pass so that generated staves do not
    // pile up.
    state.PauseTiming();
    SupprimePorteesRythmes(score);
    state.ResumeTiming();
  }
  benchscore::LibereDocument(doc);
}
BENCHMARK(BM_GenerateTheStavesOfA2000BarMatrix)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
