// Scroll-bar step to redrawn score area: a score window of 40 staves x 100 measures x 8 eighth
// notes on the display; one step of the horizontal bar's right arrow through its action
// procedure (the scroll, the linked redraw of the score area, the navigation strip and the
// playback idle task), until the screen holds it (BM_ArrowStepRight, 1000 steps, back to the
// start at the end of the range); the same for the vertical bar's down arrow
// (BM_ArrowStepDown) and a page of the horizontal bar (BM_PageStepRight). Median and 99th
// percentile in milliseconds as counters. Needs DISPLAY.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "bench/FenetreEcran.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/Defilement.h"
#include "engine/editing/Panes.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/PorteeQueries.h"
#include "toolkit/controls/IxelControls.h"

namespace {

constexpr int kPas = 1000;
constexpr int kMesures = 100;

struct Fenetre {
  DocumentPartition* doc = nullptr;
  Fenetre() {
    static char home[] = "/tmp/tessaro-scroll-bar-bench-XXXXXX";
    doc = benchscore::OuvreFenetreGrandePartition(home, kMesures);
    if (doc == nullptr) return;
    // The scrolled view, where the horizontal bar holds a time.
    if (IsVueMode1(doc->currentScore)) BasculeVueMode1(doc);
    // Laid out and drawn once: the ranges follow the measures' widths and the staves' heights.
    RedessinePartition(doc, 15);
    AjusteDefilementPartition(doc);
    Affiche();
  }
  static void Affiche() { benchscore::AfficheEcran(); }
};

Fenetre& F() {
  static Fenetre f;
  return f;
}

// Times each step of the bar's part; at the end of its range the bar goes back to 0 untimed.
void Mesure(benchmark::State& state, bool vertical, int16_t part) {
  DocumentPartition* doc = F().doc;
  ControlHandle bar = doc == nullptr ? nullptr : vertical ? doc->barreDefilementV : doc->barreDefilementH;
  if (bar == nullptr || GetControl32BitMaximum(bar) <= 0) {
    state.SkipWithError("no display (DISPLAY), no score window or nothing to scroll");
    return;
  }
  std::vector<double> ms;
  int32_t parcouru = 0;
  for (auto _ : state) {
    for (int i = 0; i < kPas; ++i) {
      if (GetControlValue(bar) >= GetControl32BitMaximum(bar)) SetControlValue(bar, 0);
      const int32_t avant = GetControlValue(bar);
      const auto t0 = std::chrono::steady_clock::now();
      (vertical ? ActionDefilementVertical : ActionDefilementHorizontal)(bar, part);
      Fenetre::Affiche();
      ms.push_back(benchscore::MsDepuis(t0));
      parcouru += GetControlValue(bar) - avant;
    }
  }
  benchscore::CompteursLatence(state, std::move(ms));
  state.counters["moved"] = parcouru;
  state.counters["range"] = GetControl32BitMaximum(bar);
}

void BM_ArrowStepRight(benchmark::State& state) { Mesure(state, false, kControlDownButtonPart); }
void BM_ArrowStepDown(benchmark::State& state) { Mesure(state, true, kControlDownButtonPart); }
void BM_PageStepRight(benchmark::State& state) { Mesure(state, false, kControlPageDownPart); }

}  // namespace

BENCHMARK(BM_ArrowStepRight)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrowStepDown)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageStepRight)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
