// The musician's path through the score area's gestures: a score window of 40 staves x 100
// measures x 8 eighth notes on the display, in the scrolled view. A click on the first staff
// with the selection tool posted into the event queue and taken through the event dispatch,
// the pane's content click and the score view's dispatcher to the range selection
// (BM_ClickToRedraw); a double click selecting a bar of the first staff (BM_DoubleClickBar);
// a note key typed at the end of the first staff and then the double click on its bar
// (BM_KeyPressThenDoubleClick). Each step ends with what it invalidated redrawn and the
// screen refreshed; 1000 each, timed one by one: median and 99th percentile in milliseconds as
// counters. Needs DISPLAY.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "app/palettes/PalettesSaisie.h"
#include "app/shell/Evenements.h"
#include "app/shell/FenetresDocuments.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/Portee.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/selection/SelectionPlages.h"
#include "engine/click/GestesPartition.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/events/IxelEvents.h"

#include "FenetreEcran.h"

namespace {

constexpr int kFois = 1000;
constexpr int kMesures = 100;

struct Fenetre {
  DocumentPartition* doc = nullptr;
  Fenetre() {
    static char home[] = "/tmp/tessaro-score-gestures-bench-XXXXXX";
    doc = benchscore::OuvreFenetreGrandePartition(home, kMesures);
    if (doc == nullptr) return;
    if (IsVueMode1(doc->currentScore)) BasculeVueMode1(doc);
    benchscore::LieToucheNoteC();
    Affiche();
  }
  static void Affiche() { benchscore::AfficheEcran(); }
  PorteeHandle Portee0() const { return (*doc->currentScore)->staves[0]; }
  // The global point on the first staff's top edge, 2 pixels into bar `bar`.
  Point PointMesure(int32_t bar) const {
    Point w{};
    ScoreToWindowPoint(doc, Portee0(), EngineXDefilement(doc), PointPartition{BarStartX(doc->currentScore, bar), 0}, &w);
    const Point o = doc->window->window.port.globalOrigin;
    return Point{static_cast<int16_t>((*Portee0())->frame.top + 1 + o.v), static_cast<int16_t>(w.h + 2 + o.h)};
  }
  // A double click in bar `bar` of the first staff, as the dispatcher hands it on.
  void DoubleClic(int32_t bar) const {
    ClicGeste c;
    c.doc = doc;
    c.kind = 9;
    c.staff = Portee0();
    c.point = PointPartition{BarStartX(doc->currentScore, bar) + 2, (*Portee0())->metriquesVue.bande.top};
    c.extraClicks = 1;
    c.editMode = 4;
    GestesSelection(c);
  }
  static void Evenements() {
    EventRecord e{};
    int16_t item = 0;
    uint8_t fini = 0;
    while (GetNextEvent(everyEvent, &e, 0)) DispatchEvent(&e, &item, &fini);
  }
};

Fenetre& F() {
  static Fenetre f;
  return f;
}

template <class Pas>
void Mesure(benchmark::State& state, Pas pas) {
  if (F().doc == nullptr) {
    state.SkipWithError("no display (DISPLAY) or no score window");
    return;
  }
  RedessinePartition(F().doc, 15);
  Fenetre::Affiche();
  std::vector<double> ms;
  for (auto _ : state) {
    for (int i = 0; i < kFois; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      pas(i);
      // What the step invalidated (the hilite's changed part, the edited staves) drawn by the
      // update events.
      Fenetre::Evenements();
      Fenetre::Affiche();
      ms.push_back(benchscore::MsDepuis(t0));
    }
  }
  benchscore::CompteursLatence(state, std::move(ms));
}

void BM_ClickToRedraw(benchmark::State& state) {
  SetModeEditionCourant(4);
  // The staves placed in the window before their points are taken.
  if (F().doc) RedessinePartition(F().doc, 15);
  const Point a = F().doc ? F().PointMesure(1) : Point{}, b = F().doc ? F().PointMesure(2) : Point{};
  Mesure(state, [&](int i) {
    const Point ici = i % 2 == 0 ? a : b;
    PostEventFull(mouseDown, 0, 0, TickCount(), &ici);
    Fenetre::Evenements();
  });
  // The last click was in bar 2: the insertion point there.
  if (F().doc) state.counters["selection_start"] = (*F().doc->currentScore)->selectionStart;
}

void BM_DoubleClickBar(benchmark::State& state) {
  Mesure(state, [](int i) { F().DoubleClic(1 + i % 2); });
  if (F().doc) state.counters["selection_end"] = (*F().doc->currentScore)->selectionEnd;
}

void BM_KeyPressThenDoubleClick(benchmark::State& state) {
  int32_t avant = 0, curseur = 0;
  if (F().doc != nullptr) {
    PorteeHandle staff = F().Portee0();
    avant = (*staff)->eventCount;
    curseur = GetDebutEvenement(staff, (*staff)->eventCount) + 1;
  }
  Mesure(state, [&curseur](int) {
    // Typing goes on where the previous note left the cursor, before the bar was selected.
    SelectStaffRange(F().doc, curseur, 0, 1, 1);
    PostEventFull(keyDown, benchscore::kToucheNoteC << 8 | 'c', activeFlag, TickCount(), nullptr);
    Fenetre::Evenements();
    Fenetre::Affiche();
    curseur = (*F().doc->currentScore)->selectionStart;
    PorteeHandle staff = F().Portee0();
    const int32_t fin = GetDebutEvenement(staff, (*staff)->eventCount);
    F().DoubleClic(GetMesureAtTemps(F().doc->currentScore, fin - 1));
  });
  if (F().doc) state.counters["events_added"] = (*F().Portee0())->eventCount - avant;
}

}  // namespace

BENCHMARK(BM_ClickToRedraw)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoubleClickBar)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyPressThenDoubleClick)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
