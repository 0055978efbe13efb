// The score area's full redraw (1920 x 1080 at 72 dpi, into a 32-bit offscreen) of a screenful of
// staves whose chord-name lines draw a guitar diagram over every chord, with the chord grid's band
// shown with its diagrams (aim: under 16 ms), against the same score without the diagrams: the
// median and 99th percentile of 200 redraws.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/shell/LigneAccords.h"
#include "bench/BenchPages.h"
#include "bench/BenchRedessin.h"
#include "engine/chords/Chords.h"
#include "engine/chordlines/LigneAccordsPortee.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/diagrams/BandeGrille.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/DiagrammesNecks.h"
#include "engine/diagrams/Manches.h"

namespace {

constexpr int kPortees = 8, kMesures = 60;
constexpr int32_t kGuitare = 1001;

void Guitare() {
  LibereNecks();
  NeckRecord n{};
  n.ID = kGuitare;
  n.stringCount = 6;
  const int16_t cordes[6] = {64, 59, 55, 50, 45, 40};
  for (int i = 0; i < 6; ++i) n.strings[i] = CordeNeck{cordes[i], 24, 0};
  AjouteNeck(&n);
  Handle liste = IxelNewHandle(0, FourCC("bnch"));
  GenereDiagrammesNeck(&liste, kGuitare);
  SetListeAccords(liste);
}

struct Partition {
  benchredessin::VueDefilee vue;
  explicit Partition(bool diagrammes) {
    std::vector<testsupport::NoteGravee> notes;
    for (int i = 0; i < kMesures * 2; ++i) notes.push_back({60 + (i * 5) % 12, 2 * testsupport::kNoire});
    const char* accords[4] = {"C Am", "F G7", "Dm7 E7", "Am D7"};
    vue = benchredessin::NouvellePartition(kPortees, kMesures, notes, [&](PorteeHandle staff, int s) {
      ReglagesFichierPortee& f = (*staff)->fichier;
      (*staff)->secondTextLine = 1;
      f.IsChord = 1;
      f.ChordDiagramNeck = kGuitare;
      f.InChordGrid = s == 0 ? 1 : 0;
      f.IsDrawChordDiagram = diagrammes ? 1 : 0;
      f.IsDrawChordDiagramAbove = diagrammes ? 1 : 0;
      for (int16_t m = 0; m < kMesures; ++m) InsertTextBlock(staff, m, 0, 2, accords[m % 4], nullptr);
      AjusteYLigneAccords(staff);
      AjusteHauteurPortee(staff);
    });
    PartitionHandle score = vue.score;
    vue.doc->fichier.IsChordGridDisplayed = 1;
    (*score)->fichier.IsChordGridDisplayDiagrams = diagrammes ? 1 : 0;
    (*score)->fichier.ChordGridDiagramNeck = kGuitare;
    benchredessin::Calcule(score);
    benchredessin::PrepareVue(vue);
    benchredessin::OuvrePort(&vue);
    Redessine();
    if (diagrammes) benchredessin::EcritImage(vue.port);
  }
  ~Partition() { benchredessin::Ferme(&vue); }
  // The score area, then the chord grid's band as the window draws it over the same bars.
  void Redessine() {
    benchredessin::RedessineVue(vue);
    GrafPtr avant = nullptr;
    GetPort(&avant);
    SetPort(vue.port);
    Rect grille{}, zone{};
    RectGrilleAccords(vue.doc, &grille);
    ZonePartition(vue.doc, 15, &zone);
    const Rect bande{grille.top, zone.left, static_cast<int16_t>(grille.bottom + 1), grille.right};
    const Rect tout{0, 0, benchredessin::kHauteur, benchredessin::kLargeur};
    DessineGrilleAccords(vue.doc, &bande, true, 0, GetTempsDebutMesure(vue.score, kMesures), &tout);
    SetPort(avant);
  }
};

void Mesure(benchmark::State& state, bool diagrammes) {
  benchpages::CableDessin();
  InstalleLigneAccordsPortee();
  InstalleServicesLigneAccords();
  Guitare();
  Partition p(diagrammes);
  benchredessin::MesureRedessins(state, [&p] { p.Redessine(); });
}

void BM_RedrawWithChordDiagramsAndTheGridBand(benchmark::State& state) { Mesure(state, true); }
void BM_RedrawWithChordNamesOnly(benchmark::State& state) { Mesure(state, false); }
BENCHMARK(BM_RedrawWithChordDiagramsAndTheGridBand)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_RedrawWithChordNamesOnly)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
