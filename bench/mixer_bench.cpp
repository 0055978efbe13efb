// The mixing console's paths that run at every idle pass while a score plays, for 128 mixer
// staves: the strips' meters (two a strip and the master's, 63 LEDs each, with levels that
// move every pass), the stage's circles (level decay, radius, place) and the window's layout.
// None draws: they time what the refresh computes before the LEDs and circles it changes
// are painted. The compact mixer's 64 rows of meters likewise.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/palettes/ConsoleMixeur.h"
#include "app/palettes/TranchesMixeur.h"

namespace {

constexpr int kPortees = 128;

void BM_VumetresConsole(benchmark::State& state) {
  std::vector<VumetreMixeur> vu(2 * (kPortees + 1));
  for (VumetreMixeur& m : vu) {
    m = VumetreMixeur{};
    m.crete = -1;
    m.finCrete = -1;
  }
  uint8_t dessin[64];
  int32_t tick = 0;
  for (auto _ : state) {
    ++tick;
    int32_t changes = 0;
    for (size_t i = 0; i < vu.size(); ++i) {
      const int32_t niveau = static_cast<int32_t>((i * 37 + static_cast<size_t>(tick) * 11) % 256);
      changes += MetAJourVumetre(&vu[i], niveau, kMaxLedsMixeur, tick, dessin);
    }
    benchmark::DoNotOptimize(changes);
  }
}
BENCHMARK(BM_VumetresConsole)->Unit(benchmark::kMicrosecond);

void BM_CerclesScene(benchmark::State& state) {
  const Rect zone{14, 24, 700, 1000};
  const Rect scene = SceneMixeur(&zone);
  std::vector<int16_t> niveaux(kPortees, 0);
  std::vector<Rect> cercles(kPortees);
  int32_t tick = 0;
  for (auto _ : state) {
    ++tick;
    for (int i = 0; i < kPortees; ++i) {
      const int16_t e = static_cast<int16_t>((i * 53 + tick * 7) % 256);
      const int16_t r = RayonScene(&niveaux[static_cast<size_t>(i)], e, false);
      cercles[static_cast<size_t>(i)] = CercleScene(&scene, (i * 8) % 1001, (i * 13) % 1001, r);
    }
    benchmark::DoNotOptimize(cercles.data());
  }
}
BENCHMARK(BM_CerclesScene)->Unit(benchmark::kMicrosecond);

void BM_DispositionConsole(benchmark::State& state) {
  int16_t h = 300;
  for (auto _ : state) {
    h = static_cast<int16_t>(h == 900 ? 300 : h + 1);
    const DispositionMixeur d = CalculeDispositionMixeur(kPortees + 1, 900, h, 14, 24, false);
    RGBColor leds[kMaxLedsMixeur];
    benchmark::DoNotOptimize(CouleursLedsMixeur(d.nbLeds, leds));
  }
}
BENCHMARK(BM_DispositionConsole)->Unit(benchmark::kMicrosecond);

// The compact mixer's meters of 64 rows (four levels a row, two 16-LED meters), levels moving
// every pass as while a score plays.
void BM_VumetresMixageCompact(benchmark::State& state) {
  std::vector<VumetresMixage> vu(64);
  int32_t tick = 0;
  for (auto _ : state) {
    ++tick;
    int32_t allumees = 0;
    for (size_t i = 0; i < vu.size(); ++i) {
      const int32_t n[4] = {static_cast<int32_t>((i * 37 + static_cast<size_t>(tick) * 11) % 256),
                            static_cast<int32_t>((i * 41 + static_cast<size_t>(tick) * 13) % 256), 0, 0};
      int16_t lit[2] = {0, 0};
      if (MetAJourVumetresMixage(&vu[i], n, tick, lit)) allumees += lit[0] + lit[1];
    }
    benchmark::DoNotOptimize(allumees);
  }
}
BENCHMARK(BM_VumetresMixageCompact)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
