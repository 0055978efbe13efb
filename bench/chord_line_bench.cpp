// A staff's automatic chord-name line and its cache: 2000 bars of four quarter notes, four
// places a bar, generated from the notes and read back into the chord cache after an edit
// (aim: under 50 ms). The chord grid of 40 staves x 2000 bars x 8 eighths at 4 beats a bar named
// again after an edit (aim: under 50 ms). The voicing choice over 1000 typed chords with a window
// of 8 (aim: under 1 s).
#include <benchmark/benchmark.h>

#include "bench/BenchScore.h"
#include "engine/chordlines/LigneAccordsPortee.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/chords/CellulesAccords.h"
#include "engine/text/OSTTEXT.h"
#include "engine/diagrams/GrilleCalcul.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int kMesures = 2000;

void BM_AutomaticChordLineOf2000Bars(benchmark::State& state) {
  DocumentPartition* doc = NouvelEnregistrementDocument();
  PartitionHandle score = NouvellePartition(doc);
  SuspendCalculs(score);
  AjouteMesuresFin(score, kMesures);
  (*score)->measureCount = kMesures;
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  // C, A minor, F and G seventh in turn, one chord a bar.
  const int8_t accords[4][4] = {{60, 64, 67, 72}, {57, 60, 64, 69}, {53, 57, 60, 65}, {55, 59, 62, 65}};
  for (int32_t i = 0; i < kMesures * 4; i++) {
    const int32_t n = (*staff)->eventCount;
    if (!InsereEvenement(staff, n)) break;
    InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events) + n, accords[(i / 4) % 4][i % 4], kTicksRonde / 4);
  }
  ReprendCalculs(score);
  ReglagesFichierPortee& f = (*staff)->fichier;
  f.IsChord = 1, f.IsAutoChord = 1, f.AutoChordNumberOfNotes = 4, f.AutoChordComputationMode = 1;
  (*staff)->secondTextLine = 1;
  int32_t entrees = 0;
  for (auto _ : state) {
    RazEditionPortee(staff);
    LibereListeAccordsPortee(staff);
    ConstruitListeAccordsPortee(staff);
    CellulesAccords(staff, &entrees);
  }
  state.counters["entries"] = entrees;
  DisposeTextBlocks(staff);
  LibereListeAccordsPortee(staff);
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  LibereChampsFichierDocument(&doc->fichier);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}
BENCHMARK(BM_AutomaticChordLineOf2000Bars)->Unit(benchmark::kMillisecond);

// The grid band's recomputation after one edit: every staff in the grid, the grid out of date.
void BM_ChordGridOf40StavesAfterAnEdit(benchmark::State& state) {
  DocumentPartition* doc = benchscore::NouveauDocument();
  PartitionHandle score = doc->scores[0];
  for (int16_t s = 0; s < (*score)->staffCount; ++s) (*(*score)->staves[s])->fichier.InChordGrid = 1;
  SetNbTempsGrille(score, 4);
  CalculeGrilleAccords(score);
  for (auto _ : state) {
    (*score)->chordGridUpToDate = 0;
    benchmark::DoNotOptimize(CalculeGrilleAccords(score));
  }
  state.counters["slots"] = benchscore::kMesures * 4;
  LibereCasesGrille(score);
  benchscore::LibereDocument(doc);
}
BENCHMARK(BM_ChordGridOf40StavesAfterAnEdit)->Unit(benchmark::kMillisecond);

// The voicing choice over 1000 typed chords, four a bar, with the window of 8 and the weights 2, 8.
void BM_VoicingsOfAThousandChords(benchmark::State& state) {
  constexpr int kBars = 250;
  DocumentPartition* doc = NouvelEnregistrementDocument();
  PartitionHandle score = NouvellePartition(doc);
  SuspendCalculs(score);
  AjouteMesuresFin(score, kBars);
  (*score)->measureCount = kBars;
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  for (int32_t i = 0; i < kBars * 4; i++) {
    const int32_t n = (*staff)->eventCount;
    if (!InsereEvenement(staff, n)) break;
    InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events) + n, 60, kTicksRonde / 4);
  }
  ReprendCalculs(score);
  ReglagesFichierPortee& f = (*staff)->fichier;
  f.IsChord = 1, f.ParamAccords1 = 2, f.ParamAccords2 = 8, f.ParamAccords3 = 8;
  (*staff)->secondTextLine = 1;
  const char* mesures[4] = {"C Am F G7", "Dm7 G7 C A7", "Dm Bb C7 F", "Em A7 Dm G"};
  for (int16_t m = 0; m < kBars; ++m) InsertTextBlock(staff, m, 0, 2, mesures[m % 4], nullptr);
  for (auto _ : state) OptimiseVoicingsPortee(staff, 0, 0, 99999);
  int32_t entrees = 0;
  ConstruitListeAccordsPortee(staff);
  CellulesAccords(staff, &entrees);
  state.counters["chords"] = entrees;
  DisposeTextBlocks(staff);
  LibereListeAccordsPortee(staff);
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  LibereChampsFichierDocument(&doc->fichier);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}
BENCHMARK(BM_VoicingsOfAThousandChords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
