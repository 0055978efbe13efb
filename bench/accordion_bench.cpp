// Accordion staves: the automatic choice of the buttons and bellows directions of a 2000-note
// staff (aim: under 50 ms), on the installed G/C model: quarters and eighths of a G major tune,
// every fourth note a two-note chord, ties across bar lines. The microtonal staves of a 40-staff,
// 200-bar score with a microtonal key, made again as at the end of an update block (aim: under
// 20 ms).
#include <benchmark/benchmark.h>

#include "engine/ObservateursMoteur.h"
#include "engine/editing/Editing.h"
#include "engine/links/ScoreLinks.h"
#include "engine/paths/Paths.h"
#include "engine/score/Score.h"
#include "engine/tablature/TablatureFrettee.h"
#include "bench/BenchScore.h"

namespace {

void BM_AssignButtonsOfA2000NoteStaff(benchmark::State& state) {
  ObservateursModele t = Observateurs();
  RemplitObservateursMoteur(&t);
  InstalleObservateurs(t);
  InitDossiersInstallation(nullptr, 0);
  DocumentPartition* doc = NouvelEnregistrementDocument();
  PartitionHandle score = NouvellePartition(doc);
  SuspendCalculs(score);
  AjouteMesuresFin(score, 500);
  (*score)->measureCount = 500;
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  static const int8_t gamme[7] = {67, 69, 71, 72, 74, 76, 78};
  for (int32_t i = 0; i < 2000; ++i) {
    const int32_t n = (*staff)->eventCount;
    if (!InsereEvenement(staff, n)) break;
    EvenementRecord* e = reinterpret_cast<EvenementRecord*>(*(*staff)->events) + n;
    InitSymbole(e, gamme[(i * 3) % 7], i % 2 == 0 ? kTicksRonde / 4 : kTicksRonde / 8);
    if (i % 4 == 3) e->flags |= EvtChaine;
  }
  for (int32_t i = 10, id = 1; i + 1 < 2000; i += 40, ++id) {
    SetLiaisonDebut(staff, i, id, nullptr, JeuLiaisons);
    SetLiaisonFin(staff, i + 1, id, nullptr, JeuLiaisons);
  }
  if (GetStaffTable(staff, PartieAccordeon) == nullptr) state.SkipWithError("no accordion part");
  for (auto _ : state) AssigneBoutonsPortee(staff);
  int32_t placees = 0;
  for (int32_t n = 0; n < (*staff)->eventCount; ++n)
    placees += BoutonEvenement(reinterpret_cast<EvenementRecord*>(*(*staff)->events)[n]) != 255 ? 1 : 0;
  // The G major tune lies on the model's buttons: every note but the chords' second notes a
  // push could not give is placed.
  if (placees < 1500) state.SkipWithError("the notes were not placed on the model's buttons");
  state.counters["notes"] = 2000;
  state.counters["placed"] = placees;
  ReprendCalculs(score);
  benchscore::LibereDocument(doc);
}
BENCHMARK(BM_AssignButtonsOfA2000NoteStaff)->Unit(benchmark::kMillisecond);

void BM_MicrotonalStavesOf40Staves200Bars(benchmark::State& state) {
  DocumentPartition* doc = NouvelEnregistrementDocument();
  PartitionHandle score = NouvellePartition(doc);
  SuspendCalculs(score);
  AjouteMesuresFin(score, 200);
  (*score)->measureCount = 200;
  static const int8_t gamme[7] = {60, 62, 64, 65, 67, 69, 71};
  for (int32_t s = 0; s < 40; ++s) {
    PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
    for (int32_t i = 0; i < 200 * 8; ++i) {
      const int32_t n = (*staff)->eventCount;
      if (!InsereEvenement(staff, n)) break;
      InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events) + n, gamme[(i + s) % 7], kTicksRonde / 8);
    }
    // E and B a quarter tone flat, as the shipped Maqam key.
    ArmureRecord& k = reinterpret_cast<PorteeDescription*>(*(*staff)->settings)[0].key;
    k.degres[2] = k.degres[6] = DegreExplicite;
    k.explicites[2] = k.explicites[6] = {52, -50};
  }
  for (auto _ : state) {
    SupprimePorteesMicrotonales(score);
    GenerePorteesMicrotonales(score, true);
  }
  int32_t copies = 0;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) copies += (*(*score)->staves[i])->origin == 8 ? 1 : 0;
  if (copies != 40) state.SkipWithError("not one microtonal staff per staff");
  state.counters["staves"] = copies;
  ReprendCalculs(score);
  benchscore::LibereDocument(doc);
}
BENCHMARK(BM_MicrotonalStavesOf40Staves200Bars)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
