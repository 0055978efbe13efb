// The score area's full redraw (1920 x 1080 at 72 dpi, into a 32-bit offscreen) of a screenful of
// staves whose chord-name lines draw a guitar diagram over every chord, with the chord grid's band
// shown with its diagrams (aim: under 16 ms), against the same score without the diagrams: the
// median and 99th percentile of 200 redraws.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/shell/LigneAccords.h"
#include "bench/BenchPages.h"
#include "engine/chords/Chords.h"
#include "engine/chords/ligne/LigneAccordsPortee.h"
#include "engine/diagrams/Diagrams.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/layout/Layout.h"
#include "engine/score/Recalcul.h"
#include "engine/score/Score.h"
#include "engine/stafftypes/Ligatures.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/text/Text.h"
#include "tests/support/PartitionGravee.h"
#include "toolkit/drawing/IxelPorts.h"

namespace {

constexpr int16_t kLargeur = 1920, kHauteur = 1080, kDpi = 72;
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
  DocumentPartition* doc = nullptr;
  PortRecord* port = nullptr;
  explicit Partition(bool diagrammes) {
    PartitionHandle score = nullptr;
    doc = testsupport::NouveauDocumentMesures(kMesures, &score);
    SetSignatureMesure(score, 0, 4, 4);
    std::vector<testsupport::NoteGravee> notes;
    for (int i = 0; i < kMesures * 2; ++i) notes.push_back({60 + (i * 5) % 12, 2 * testsupport::kNoire});
    const char* accords[4] = {"C Am", "F G7", "Dm7 E7", "Am D7"};
    for (int s = 0; s < kPortees; ++s) {
      PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
      SetReglagePorteeMesure(staff, 0, nullptr, nullptr, ReglageClef | ReglageSignature, 0, -1);
      testsupport::AjouteNotesGravees(staff, notes);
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
    }
    doc->fichier.IsChordGridDisplayed = 1;
    (*score)->fichier.IsChordGridDisplayDiagrams = diagrammes ? 1 : 0;
    (*score)->fichier.ChordGridDiagramNeck = kGuitare;
    ReprendCalculs(score);
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    HampesAutoPartition(score);
    testsupport::PrepareVueDefilee(doc, kDpi, kLargeur, kHauteur);
    port = NewOffscreenPort(kLargeur, kHauteur, 32, 1);
    Redessine();
    // TESSARO_BENCH_PICTURE names a PPM file that gets the redrawn view, to look at.
    if (const char* chemin = std::getenv("TESSARO_BENCH_PICTURE"); chemin != nullptr && diagrammes) {
      if (FILE* f = std::fopen(chemin, "wb")) {
        std::fprintf(f, "P6\n%d %d\n255\n", kLargeur, kHauteur);
        for (int y = 0; y < kHauteur; ++y)
          for (int x = 0; x < kLargeur; ++x) {
            const uint32_t v = reinterpret_cast<const uint32_t*>(port->drawBase + static_cast<int64_t>(y) * port->rowBytes)[x];
            const unsigned char rgb[3] = {static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8),
                                          static_cast<unsigned char>(v)};
            std::fwrite(rgb, 1, 3, f);
          }
        std::fclose(f);
      }
    }
  }
  ~Partition() {
    DisposePort(port);
    testsupport::LiberePartitionGravee(doc);
  }
  // The score area, then the chord grid's band as the window draws it over the same bars.
  void Redessine() {
    const Rect tout{0, 0, kHauteur, kLargeur};
    DrawScoreView(doc, port, &tout);
    GrafPtr avant = nullptr;
    GetPort(&avant);
    SetPort(port);
    Rect grille{}, zone{};
    RectGrilleAccords(doc, &grille);
    ZonePartition(doc, 15, &zone);
    const Rect bande{grille.top, zone.left, static_cast<int16_t>(grille.bottom + 1), grille.right};
    DessineGrilleAccords(doc, &bande, true, 0, GetTempsDebutMesure(doc->currentScore, kMesures), &tout);
    SetPort(avant);
  }
};

void Mesure(benchmark::State& state, bool diagrammes) {
  benchpages::CableDessin();
  InstalleLigneAccordsPortee();
  InstalleServicesLigneAccords();
  Guitare();
  Partition p(diagrammes);
  std::vector<double> ms;
  for (auto _ : state) {
    const auto debut = std::chrono::steady_clock::now();
    p.Redessine();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count());
  }
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

void BM_RedrawWithChordDiagramsAndTheGridBand(benchmark::State& state) { Mesure(state, true); }
void BM_RedrawWithChordNamesOnly(benchmark::State& state) { Mesure(state, false); }
BENCHMARK(BM_RedrawWithChordDiagramsAndTheGridBand)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_RedrawWithChordNamesOnly)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
