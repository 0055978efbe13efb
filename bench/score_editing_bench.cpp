// Score edits a musician waits on, on the large score (40 staves x 2000 measures of eighths)
// with an effect object and a text every ten measures, a curve point and a local metric every
// measure on each staff: deleting 100 measures at measure 1000 with every kind (a keystroke in
// the delete dialog; aim under 100 ms), splitting one 2000-measure staff at a pitch (aim under
// 100 ms), and generating four accompaniment lines from the chord grid over the 2000 measures
// (it runs at every play start; aim under 0.2 s). Beside them, a plain copy of the events the
// deletion moves. Deleting notes selected one by one: every other note of measures 500 to 1499 on
// every staff (160,000 of the 640,000), what Delete runs on them (aim under 100 ms); beside it the
// same on 4 staves with the events deleted one at a time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "BenchScore.h"
#include "engine/CablageMoteur.h"
#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/accompanimentband/BandeAccompagnements.h"
#include "engine/measures/InsertionMesures.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/tools/fit/FinitionMidi.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/NomsAccords.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/editing/SuppressionMesures.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/playback/EffetsFX.h"
#include "engine/score/TimeModel.h"
#include "engine/text/OSTTEXT.h"
#include "engine/utils/Accompagnements.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/utils/BlocageMaj.h"

namespace {

void Garnit(PartitionHandle score) {
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    const int32_t courbe = GetOuCreeCourbe(staff, FourCC("Volu"));
    for (int m = 0; m < benchscore::kMesures; ++m) {
      const int32_t t = GetTempsDebutMesure(score, m);
      if (courbe >= 0) AjoutePointCourbe(staff, courbe, t, static_cast<int16_t>(m % 100), 0);
      SetMeasureEventValue(staff, 'G', static_cast<int16_t>(m), static_cast<int16_t>(m), m % 7 + 1);
      if (m % 10 != 0) continue;
      const int16_t k = AjouteFX(staff);
      if (k >= 0) {
        GetFX(staff, k)->AreaLeft = t;
        GetFX(staff, k)->AreaRight = t + benchscore::kCroche * 4;
      }
      BlocTexte b{};
      b.debut = t;
      b.fin = t + benchscore::kCroche;
      SetTextBlock(staff, -1, &b, "dolce");
    }
  }
}

void BM_Delete100MeasuresAt1000WithEveryKind(benchmark::State& state) {
  DocumentPartition* doc = benchscore::NouveauDocument();
  PartitionHandle score = doc->currentScore;
  Garnit(score);
  (*score)->firstSelectedStaff = 0;
  (*score)->lastSelectedStaff = static_cast<int32_t>((*score)->staffCount - 1);
  for (auto _ : state) {
    SupprimeMesures(score, 1000, 100, true, true, SuppressionTout, true);
    state.PauseTiming();
    InsereMesures(score, 1000, 100, true, nullptr, true, true, InsertionTout, true);
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize((*score)->measureCount);
  benchscore::LibereDocument(doc);
}
BENCHMARK(BM_Delete100MeasuresAt1000WithEveryKind)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every other event of measures [500, 1500) of the first `portees` staves marked, then deleted as
// Delete deletes symbols selected one by one (in one pass, or one at a time when unParUn).
void BM_DeleteEveryOtherNoteOfMeasures500To1500(benchmark::State& state) {
  const int portees = static_cast<int>(state.range(0));
  const bool unParUn = state.range(1) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    DocumentPartition* doc = benchscore::NouveauDocument();
    PartitionHandle score = doc->currentScore;
    for (int s = 0; s < portees; ++s) {
      PorteeHandle staff = (*score)->staves[s];
      for (int32_t i = 500 * benchscore::kParMesure; i < 1500 * benchscore::kParMesure; i += 2)
        MarqueSymboleChoisiASupprimer(staff, i);
    }
    state.ResumeTiming();
    DebutBlocageMaj(score);
    for (int s = 0; s < portees; ++s) {
      if (unParUn) {
        SupprimeSymbolesMarquesUnParUn((*score)->staves[s]);
      } else {
        SupprimeSymbolesMarques((*score)->staves[s]);
      }
    }
    FinBlocageMaj(score);
    state.PauseTiming();
    benchmark::DoNotOptimize((*(*score)->staves[0])->eventCount);
    benchscore::LibereDocument(doc);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteEveryOtherNoteOfMeasures500To1500)
    ->Args({40, 0})
    ->Args({4, 0})
    ->Args({4, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_PlainMoveOfTheEventsAfterTheRun(benchmark::State& state) {
  // Every staff's events after measure 1100 moved down over 100 measures' worth.
  std::vector<EvenementRecord> v(static_cast<size_t>(benchscore::kMesures * benchscore::kParMesure));
  for (auto _ : state) {
    for (int s = 0; s < benchscore::kPortees; ++s) {
      const size_t de = 1100 * benchscore::kParMesure, vers = 1000 * benchscore::kParMesure;
      std::memmove(&v[vers], &v[de], (v.size() - de) * sizeof(EvenementRecord));
    }
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_PlainMoveOfTheEventsAfterTheRun)->Unit(benchmark::kMillisecond);

void BM_SplitA2000MeasureStaffAtAPitch(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    DocumentPartition* doc = benchscore::NouveauDocument();
    PartitionHandle score = doc->currentScore;
    while ((*score)->staffCount > 1) SupprimePortee(score, static_cast<int16_t>((*score)->staffCount - 1), 0);
    PorteeHandle staff = (*score)->staves[0];
    state.ResumeTiming();
    ScindePortee(doc, staff, 66);
    state.PauseTiming();
    if ((*score)->staffCount != 2) state.SkipWithError("the staff was not split");
    benchscore::LibereDocument(doc);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SplitA2000MeasureStaffAtAPitch)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FourAccompanimentLinesOver2000Measures(benchmark::State& state) {
  InstalleHooksMoteur();
  DocumentPartition* doc = benchscore::NouveauDocument();
  PartitionHandle score = doc->currentScore;
  if ((*score)->rangeList0 == nullptr) (*score)->rangeList0 = NouvelleListePlagesAccompagnements();
  CreeInstrumentNumero(score, 1, "Piano", 0);
  SetNbCasesGrille(score, benchscore::kMesures);
  static const char* const kAccords[4] = {"C", "Am", "F", "G7"};
  for (int m = 0; m < benchscore::kMesures; ++m) {
    CaseGrille* c = GetCaseGrille(score, m);
    c->count = 2;
    for (int k = 0; k < 2; ++k) {
      InitAccordGrille(&c->chords[k]);
      ParseNomAccord(kAccords[(2 * m + k) % 4], nullptr, 0, &c->chords[k]);
    }
  }
  for (int16_t l = 0; l < 4; ++l) {
    const int16_t n = AjouteAccompagnement(score);
    auto* e = reinterpret_cast<AccompagnementRecord*>(*(*score)->accompaniments) + n;
    e->staff = -1;
    e->mode = static_cast<int16_t>(l % 3);
    e->instrument = 0;
    AjoutePlage((*score)->rangeList0, -1, l, 0, static_cast<int16_t>(benchscore::kMesures - 1), n);
  }
  int64_t notes = 0;
  for (auto _ : state) {
    GenereAccompagnement(score, 0, 1);
    state.PauseTiming();
    notes = 0;
    for (int16_t i = 0; i < (*score)->staffCount; ++i)
      if ((*(*score)->staves[i])->origin == 2) notes += (*(*score)->staves[i])->eventCount;
    SupprimePorteesAccompagnement(score);
    state.ResumeTiming();
  }
  state.counters["events"] = static_cast<double>(notes);
  benchmark::DoNotOptimize((*score)->staffCount);
  benchscore::LibereDocument(doc);
}
BENCHMARK(BM_FourAccompanimentLinesOver2000Measures)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
BENCHMARK_MAIN();
