// Accordion staves: the automatic choice of the buttons and bellows directions of a 2000-note
// staff (aim: under 50 ms), on the installed G/C model: quarters and eighths of a G major tune,
// every fourth note a two-note chord, ties across bar lines. The microtonal staves of a 40-staff,
// 200-bar score with a microtonal key, made again as at the end of an update block (aim: under
// 20 ms). The drawing of a 400-bar chord grid page (aim: under 16 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench/BenchImage.h"
#include "engine/ObservateursMoteur.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/editing/Editing.h"
#include "engine/links/ScoreLinks.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/editing/PorteesGenerees.h"
#include "engine/links/OstLiaison.h"
#include "engine/paths/Dossiers.h"
#include "engine/tablature/TablatureAccordeon.h"
#include "engine/diagrams/PagesGrille.h"
#include "bench/BenchPages.h"
#include "bench/BenchScore.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"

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

// The whole grid on one A4 page at 144 dpi: bars of one, two and four chords, every eighth bar
// repeating the one before.
void BM_ChordGridPageOf400Bars(benchmark::State& state) {
  IxelInitGraphics(nullptr, 0);
  benchpages::CableDessin();
  DocumentPartition* doc = NouvelEnregistrementDocument();
  PartitionHandle score = NouvellePartition(doc);
  SuspendCalculs(score);
  AjouteMesuresFin(score, 400);
  (*score)->measureCount = 400;
  SetNbCasesGrille(score, 400);
  static const char* const noms[] = {"C", "Am7", "Dm7", "G7", "Fmaj7", "E7b9", "A7", "Bm7b5"};
  for (int32_t m = 0; m < 400; ++m) {
    CaseGrille* c = GetCaseGrille(score, m);
    if (m % 8 == 7) {
      *c = *GetCaseGrille(score, m - 1);
      continue;
    }
    c->count = static_cast<uint8_t>(m % 3 == 0 ? 1 : m % 3 == 1 ? 2 : 4);
    for (int k = 0; k < c->count; ++k) std::snprintf(c->chords[k].name, sizeof c->chords[k].name, "%s", noms[(m + k) % 8]);
  }
  (*score)->chordGridUpToDate = 1;
  constexpr int16_t kLargeur = 1190, kHauteur = 1684;
  PortRecord* port = NewOffscreenPort(kLargeur, kHauteur, 32, 1);
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(port);
  PageSetup page{};
  page.FirstBar = 1;
  page.LastBar = 9999;
  const Rect zone{72, 72, kHauteur - 72, kLargeur - 72};
  const Rect feuille{0, 0, kHauteur, kLargeur};
  const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&blanc);
  PaintRect(&feuille);
  for (auto _ : state) DessineGrillePartition(score, &zone, &page, false);
  const MiseEnPageGrilleRecord g = (*score)->grillePage;
  if (g.fin - g.premiere != 400) state.SkipWithError("not every bar on the page");
  // TESSARO_BENCH_PICTURE names a PPM file that gets the page, to look at.
  EcritImageBanc(port, kLargeur, kHauteur);
  state.counters["columns"] = g.colonnes;
  state.counters["rows"] = g.rangees;
  SetPort(avant);
  DisposePort(port);
  ReprendCalculs(score);
  benchscore::LibereDocument(doc);
}
BENCHMARK(BM_ChordGridPageOf400Bars)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
