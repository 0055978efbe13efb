// Music characters through a character set: 10^5 symbols drawn with DessineCaractereJeu
// into a 32-bit offscreen, against the same glyphs drawn with the toolkit's plain
// character call in the music-symbol font (the limit). Run from the build folder (or with
// TESSARO_BINARY_DIR set): the font is <build>/resources/Fonts/SQuarvel.ttf.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchMusicFont.h"
#include "engine/drawing/JeuxCaracteres.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/layout/PageLayout.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/text/IxelFontNames.h"

namespace {

constexpr int kCount = 100000;

struct Setup {
  PortRecord* port = nullptr;
  int16_t set = -1;
  Setup() {
    benchmusicfont::ChargePoliceMusique();
    SetZoomResolution(72);
    port = NewOffscreenPort(1000, 1000, 32, 1);
    SetPort(port);
    // A set that redefines one code in another font; the others keep the music font.
    set = AjouteJeu("Bench set");
    JeuCaracteres* j = GetJeu(set);
    std::snprintf(j->entrees[35].fnt, sizeof j->entrees[35].fnt, "DejaVu Sans");
    j->entrees[35].scale = 120;
    VerifiePolicesJeu(j);
  }
};

Setup& Shared() {
  static Setup s;
  return s;
}

void Place(int i) { MoveTo(static_cast<int16_t>(20 + (i * 37) % 900), static_cast<int16_t>(60 + (i * 53) % 900)); }

void BM_DessineCaractereJeu(benchmark::State& state) {
  Setup& s = Shared();
  SetPort(s.port);
  ChoisitPolice(nullptr, 48);
  JeuCourant = s.set;
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) {
      Place(i);
      DessineCaractereJeu(CaracteresEditables[i % kNbCaracteresEditables]);
    }
  }
  JeuCourant = -1;
  state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_PlainDrawChar(benchmark::State& state) {
  Setup& s = Shared();
  SetPort(s.port);
  TextFont(PoliceMusicale);
  TextSize(48);
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) {
      Place(i);
      IxelDrawChar(CaracteresEditables[i % kNbCaracteresEditables]);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

BENCHMARK(BM_DessineCaractereJeu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDrawChar)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
