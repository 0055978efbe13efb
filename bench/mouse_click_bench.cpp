// Mouse click to redrawn score area: a score window of 40 staves x 100 measures x 8 eighth
// notes on the display, a click with the note tool (a quarter chosen) on the first staff in
// the second measure: a mouse-down posted into the event queue and taken through the event
// dispatch, the pane's content click, the score view's dispatcher, the insertion at the point,
// the document's activation and the score area's redraw, until the screen holds it
// (BM_ClickToRedraw, 1000 clicks); then the window split in two panes, where every edit copies
// the scores into the other pane and both redraw (BM_ClickToRedrawTwoPanes). Median and 99th
// percentile in milliseconds as counters. Needs DISPLAY.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/palettes/PalettesSaisie.h"
#include "app/shell/Evenements.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Panneaux.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/Panes.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/SaisieCourante.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/events/IxelEvents.h"

#include "FenetreEcran.h"

namespace {

constexpr int kClics = 1000;
constexpr int kMesures = 100;

struct Fenetre {
  DocumentPartition* doc = nullptr;
  Fenetre() {
    static char home[] = "/tmp/tessaro-mouse-click-bench-XXXXXX";
    doc = benchscore::OuvreFenetreGrandePartition(home, kMesures);
    if (doc == nullptr) return;
    if (IsVueMode1(doc->currentScore)) BasculeVueMode1(doc);
    SetModeEditionCourant(1);
    SetDureeBrute(40320);
    Affiche();
  }
  static void Affiche() { benchscore::AfficheEcran(); }
  // The global point on the first staff of the first pane at the start of the second measure.
  Point PointClic() const {
    PorteeHandle staff = (*doc->currentScore)->staves[0];
    Point w{};
    ScoreToWindowPoint(doc, staff, EngineXDefilement(doc), PointPartition{TimeToPixel(doc->currentScore, 161280), 0}, &w);
    const Rect f = (*staff)->frame;
    const Point o = doc->window->window.port.globalOrigin;
    return Point{static_cast<int16_t>((f.top + f.bottom) / 2 + o.v), static_cast<int16_t>(w.h + 2 + o.h)};
  }
};

Fenetre& F() {
  static Fenetre f;
  return f;
}

void Mesure(benchmark::State& state) {
  if (F().doc == nullptr) {
    state.SkipWithError("no display (DISPLAY) or no score window");
    return;
  }
  RedessinePartition(F().doc, 15);
  Fenetre::Affiche();
  const Point ici = F().PointClic();
  PorteeHandle staff = (*F().doc->currentScore)->staves[0];
  const int32_t avant = (*staff)->eventCount;
  std::vector<double> ms;
  for (auto _ : state) {
    for (int i = 0; i < kClics; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      PostEventFull(mouseDown, 0, 0, TickCount(), &ici);
      EventRecord e{};
      int16_t item = 0;
      uint8_t fini = 0;
      while (GetNextEvent(everyEvent, &e, 0)) DispatchEvent(&e, &item, &fini);
      Fenetre::Affiche();
      ms.push_back(benchscore::MsDepuis(t0));
    }
  }
  benchscore::CompteursLatence(state, std::move(ms));
  // The first pane's staff as it is now (a synchronisation may have replaced its record).
  staff = (*F().doc->currentScore)->staves[0];
  state.counters["events_changed"] = (*staff)->eventCount - avant;
}

void BM_ClickToRedraw(benchmark::State& state) { Mesure(state); }

void BM_ClickToRedrawTwoPanes(benchmark::State& state) {
  if (F().doc != nullptr && NombrePanneaux(F().doc) < 2) {
    DecoupeFenetre(F().doc, false, 0.5f);
    Fenetre::Affiche();
  }
  state.counters["panes"] = F().doc != nullptr ? NombrePanneaux(F().doc) : 0;
  Mesure(state);
}

}  // namespace

BENCHMARK(BM_ClickToRedraw)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickToRedrawTwoPanes)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
