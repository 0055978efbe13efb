// The palettes' paths a user waits on, every palette registered: the refresh after a selection
// change (MetAJourPalettes), the free zone that document windows take beside palettes avoided
// along the screen's edges (the worst layout found: 24 palettes round the edges, each leaving
// four candidates), and one pass of the keyboard palette's lit keys with 100 keys held.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PaletteClavier.h"
#include "app/palettes/PlacementPalettes.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelRects.h"

namespace {

void BM_MetAJourPalettes(benchmark::State& state) {
  IxelInitGraphics(nullptr, 0);
  if (GetListePalettes() == nullptr) EnregistrePalettes();
  for (auto _ : state) MetAJourPalettes();
}
BENCHMARK(BM_MetAJourPalettes)->Unit(benchmark::kMicrosecond);

// 24 frames round the edges of a 1280 x 800 area, 6 along each side, none in its centre.
std::vector<Rect> CadresAuxBords() {
  std::vector<Rect> r;
  for (int16_t i = 0; i < 6; ++i) {
    const int16_t x = static_cast<int16_t>(i * 210), y = static_cast<int16_t>(24 + i * 126);
    r.push_back(Rect{24, x, 90, static_cast<int16_t>(x + 200)});
    r.push_back(Rect{734, x, 800, static_cast<int16_t>(x + 200)});
    r.push_back(Rect{y, 0, static_cast<int16_t>(y + 120), 80});
    r.push_back(Rect{y, 1200, static_cast<int16_t>(y + 120), 1280});
  }
  return r;
}

void BM_ZoneSansPalettes(benchmark::State& state) {
  const Rect area{24, 0, 800, 1280};
  const std::vector<Rect> cadres = CadresAuxBords();
  for (auto _ : state) {
    Rect z = ZoneSansPalettes(&area, cadres.data(), static_cast<int32_t>(cadres.size()));
    benchmark::DoNotOptimize(z);
  }
}
BENCHMARK(BM_ZoneSansPalettes)->Unit(benchmark::kMicrosecond);

void BM_ClavierCentTouches(benchmark::State& state) {
  Clavier c{};
  for (EtatToucheClavier& e : c.etats) e.touche = -1;
  c.premiereOctave = 1;
  c.nbOctaves = 9;
  const Rect touches{45, 10, 180, 1910};
  CreeRegionsClavier(&touches, 0, &c);
  for (int i = 0; i < kEtatsClavier; ++i) NoteOnClavier(&c, static_cast<int16_t>(12 + i), 0, 255, 0, -1, 0);
  int32_t tick = 1;
  for (auto _ : state) {
    AvanceTouchesClavier(&c, 1000000, tick++);
    benchmark::DoNotOptimize(c.etats[0].etat);
  }
  LibereRegionsClavier(&c);
}
BENCHMARK(BM_ClavierCentTouches)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
