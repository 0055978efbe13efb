// The engraved test score's staves redrawn in the scrolled view of a 1280 x 740 window at
// 144 dpi into a 32-bit offscreen, against drawing the same music characters at the same
// places with DessineCaractereJeu alone (the limit). Run from the build folder (or with
// TESSARO_BINARY_DIR set): the font is <build>/resources/Fonts/SQuarvel.ttf.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "bench/BenchMusicFont.h"
#include "engine/drawing/JeuxCaracteres.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "tests/support/PartitionGravee.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/text/IxelFontNames.h"

namespace {

constexpr int16_t kLargeur = 1280, kHauteur = 740, kDpi = 144;

// One music character as the staff drawing drew it: its code, size and pen.
struct Caractere {
  int16_t code, taille;
  Point pen;
};
std::vector<Caractere> gCaracteres;
int16_t gTaille = 0;
bool gEnregistre = false;

struct Banc {
  DocumentPartition* doc = nullptr;
  PortRecord* port = nullptr;
  int32_t mesures = 0;  // measures that start inside the window
  Banc() {
    benchmusicfont::ChargePoliceMusique();
    CableSymbolesPortee();
    CableLigatures();
    CableDessinPortee();
    // The music characters go through the shell's drawing, and are noted while asked.
    RappelsSymbolesPortee symboles{};
    symboles.choisitPolice = [](PorteeHandle staff, int16_t size) {
      gTaille = size;
      ChoisitPolice(staff, size);
    };
    symboles.dessineCaractere = [](int16_t code) {
      if (gEnregistre) {
        Point p{};
        GetPen(&p);
        gCaracteres.push_back({code, gTaille, p});
      }
      DessineCaractereJeu(code);
    };
    InstalleRappelsSymbolesPortee(symboles);
    doc = testsupport::GenerePartitionGravee();
    PartitionHandle score = doc->currentScore;
    testsupport::PrepareVueDefilee(doc, kDpi, kLargeur, kHauteur);
    port = NewOffscreenPort(kLargeur, kHauteur, 32, 1);
    SetPort(port);
    const int32_t gauche = (*(*score)->staves[0])->frame.left + (*score)->widestHeader;
    while (mesures < 7999 && gauche + GetXDebutMesure(score, mesures) < kLargeur) mesures++;
    gEnregistre = true;
    Redessine();
    gEnregistre = false;
  }
  ~Banc() {
    DisposePort(port);
    testsupport::LiberePartitionGravee(doc);
  }
  void Redessine() {
    const Rect tout{0, 0, kHauteur, kLargeur};
    DrawScoreView(doc, port, &tout);
  }
};

Banc& Partage() {
  static Banc b;
  return b;
}

void BM_ScrolledViewRedraw(benchmark::State& state) {
  Banc& b = Partage();
  for (auto _ : state) b.Redessine();
  state.counters["measures"] = b.mesures;
  state.counters["characters"] = static_cast<double>(gCaracteres.size());
  // Seconds per measure shown.
  state.counters["per_measure"] = benchmark::Counter(b.mesures, benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScrolledViewRedraw)->Unit(benchmark::kMillisecond);

void BM_ScrolledViewCharactersLimit(benchmark::State& state) {
  Banc& b = Partage();
  SetPort(b.port);
  for (auto _ : state) {
    EraseRect(&b.port->portRect);
    int16_t taille = -1;
    for (const Caractere& c : gCaracteres) {
      if (c.taille != taille) {
        ChoisitPolice(nullptr, c.taille);
        taille = c.taille;
      }
      MoveTo(c.pen.h, c.pen.v);
      DessineCaractereJeu(c.code);
    }
  }
  state.counters["characters"] = static_cast<double>(gCaracteres.size());
}
BENCHMARK(BM_ScrolledViewCharactersLimit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
