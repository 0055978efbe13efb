// Playback follow on a generated score of 40 staves x 200 measures x 8 eighth notes in a
// 1280 x 740 window at 100 %: one follow step (the cursor moved by two inversions, the notes
// that start or stop sounding redrawn) and one continuous-scroll step (the score view drawn
// into the follow offscreen and copied), against two inversions of the cursor rectangle alone
// (the limit). A step must fit well inside one tick of the play loop (16.7 ms).
#include <benchmark/benchmark.h>

#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "bench/BenchMusicFont.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Document.h"
#include "engine/stafftypes/PagesPortee.h"
#include "tests/support/PartitionsGenerees.h"
#include "toolkit/drawing/IxelPorts.h"

namespace {

constexpr int16_t kLargeur = 1280, kHauteur = 740;
constexpr int32_t kCroche = 20160;

struct Banc {
  DocumentPartition* doc = nullptr;
  PortRecord* port = nullptr;
  int32_t temps = 0;
  int32_t defilement = 0;  // the time the scroll bar holds
  Banc() {
    benchmusicfont::ChargePoliceMusique();
    CableSymbolesPortee();
    CableLigatures();
    CableDessinPortee();
    testsupport::Generation g;
    g.staves = 40;
    g.measures = 200;
    g.notesPerMeasure = 8;
    PartitionHandle score = testsupport::GenerePartition(g);
    doc = NouvelEnregistrementDocument();
    doc->currentScore = score;
    (*score)->document = doc;
    (*score)->resolutionH = 72;
    doc->rectVue = Rect{0, 0, kHauteur, kLargeur};
    SetZoomFromView(score);
    PlacePorteesVueDefilee(doc);
    for (int32_t s = 0; s < (*score)->staffCount; ++s) {
      (*(*score)->staves[s])->shown = 1;
      (*(*score)->staves[s])->fichier.IsPlayed = 1;
      (*(*score)->staves[s])->evenementSurligne = -1;
    }
    port = NewOffscreenPort(kLargeur, kHauteur, 32, 1);
    SetPort(port);
    RappelsCurseurLecture r{};
    r.documentJoue = [] { return Partage().doc; };
    r.tempsJeu = [] { return Partage().temps; };
    r.fenetreVisible = [](DocumentPartition*) { return true; };
    r.preparePortee = [](PorteeHandle staff, int32_t m, int32_t* offset) {
      return PreparePorteePourMesure(staff, m, 0, offset);
    };
    r.dessineVue = [](DocumentPartition* d, PortRecord* p, const Rect* area) { DrawScoreView(d, p, area); };
    r.placeTempsDefilement = [](DocumentPartition*, int32_t t) { Partage().defilement = t; };
    r.tempsDefilement = [](DocumentPartition*) { return Partage().defilement; };
    InstalleRappelsCurseurLecture(r);
    EngineHooks h{};
    h.xDefilement = [](DocumentPartition* d) {
      return GetXPositionMusicale(d->currentScore, Partage().defilement, true);
    };
    InstallEngineHooks(h);
    SetCouleurNotesJouees(35);
  }
  static Banc& Partage();
};

Banc& Banc::Partage() {
  static Banc b;
  return b;
}

void BM_FollowStep(benchmark::State& state) {
  Banc& b = Banc::Partage();
  SetModeSuiviLecture(0);
  for (auto _ : state) {
    b.temps = (b.temps + kCroche) % (4 * kTicksRonde);
    MetAJourCurseurLecture(b.doc);
  }
}
BENCHMARK(BM_FollowStep)->Unit(benchmark::kMicrosecond);

void BM_ContinuousScrollStep(benchmark::State& state) {
  Banc& b = Banc::Partage();
  SetModeSuiviLecture(1);
  int32_t t = 16 * kTicksRonde;
  for (auto _ : state) {
    t = t + kCroche / 4 > 180 * kTicksRonde ? 16 * kTicksRonde : t + kCroche / 4;
    DefileContinu(b.doc, 1, t);
  }
  SetModeSuiviLecture(0);
}
BENCHMARK(BM_ContinuousScrollStep)->Unit(benchmark::kMillisecond);

void BM_TwoInversionsLimit(benchmark::State& state) {
  Banc& b = Banc::Partage();
  for (auto _ : state) {
    InvertPlaybackCursor(b.doc, kTicksRonde);
    InvertPlaybackCursor(b.doc, kTicksRonde);
  }
}
BENCHMARK(BM_TwoInversionsLimit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
