// A staff's automatic chord-name line and its cache: 2000 bars of four quarter notes, four
// places a bar, generated from the notes and read back into the chord cache after an edit
// (aim: under 50 ms).
#include <benchmark/benchmark.h>

#include "engine/chords/ligne/LigneAccordsPortee.h"
#include "engine/score/Score.h"
#include "engine/text/Text.h"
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

}  // namespace

BENCHMARK_MAIN();
