// Key press to redrawn score area: a score window of 40 staves x 100 measures x 8 eighth notes
// on the display, typing at the end of the first staff: a key-down of a note key (its note a
// quarter, completed at once) posted into the event queue and taken through the
// event dispatch, the shortcut lookup, the edit command, the insertion, the document's
// activation and the score area's redraw, until the screen holds it (BM_KeyPressToRedraw, 1000
// presses); the same redraw with no edit is the limit (BM_RedrawOnly). Median and 99th
// percentile in milliseconds as counters. Needs DISPLAY.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/Evenements.h"
#include "app/shell/FenetresDocuments.h"
#include "app/editing/SaisieNotes.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/score/Portee.h"
#include "engine/score/TempsEvenements.h"
#include "engine/selection/SelectionPlages.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/events/IxelEvents.h"

#include "FenetreEcran.h"

namespace {

constexpr int kPresses = 1000;
constexpr int kMesures = 100;

struct Fenetre {
  DocumentPartition* doc = nullptr;
  Fenetre() {
    static char home[] = "/tmp/tessaro-key-entry-bench-XXXXXX";
    doc = benchscore::OuvreFenetreGrandePartition(home, kMesures);
    if (doc == nullptr) return;
    benchscore::LieToucheNoteC();
    // Typing goes on at the end of the first staff.
    PorteeHandle staff = (*doc->currentScore)->staves[0];
    SelectStaffRange(doc, GetDebutEvenement(staff, (*staff)->eventCount) + 1, 0, 1, 1);
    Affiche();
  }
  static void Affiche() { benchscore::AfficheEcran(); }
};

Fenetre& F() {
  static Fenetre f;
  return f;
}

// Times each of the presses; the median and the 99th percentile as counters.
template <class Press>
void Mesure(benchmark::State& state, Press press) {
  if (F().doc == nullptr) {
    state.SkipWithError("no display (DISPLAY) or no score window");
    return;
  }
  std::vector<double> ms;
  for (auto _ : state) {
    for (int i = 0; i < kPresses; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      press();
      Fenetre::Affiche();
      ms.push_back(benchscore::MsDepuis(t0));
    }
  }
  benchscore::CompteursLatence(state, std::move(ms));
}

void BM_KeyPressToRedraw(benchmark::State& state) {
  PorteeHandle staff = F().doc != nullptr ? (*F().doc->currentScore)->staves[0] : nullptr;
  const int32_t avant = staff != nullptr ? (*staff)->eventCount : 0;
  Mesure(state, [] {
    PostEventFull(keyDown, benchscore::kToucheNoteC << 8 | 'c', activeFlag, TickCount(), nullptr);
    EventRecord e{};
    int16_t item = 0;
    uint8_t fini = 0;
    while (GetNextEvent(everyEvent, &e, 0)) DispatchEvent(&e, &item, &fini);
  });
  if (staff != nullptr) state.counters["events_added"] = (*staff)->eventCount - avant;
}

void BM_RedrawOnly(benchmark::State& state) {
  Mesure(state, [] { RedessinePartition(F().doc, 15); });
}

}  // namespace

BENCHMARK(BM_KeyPressToRedraw)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawOnly)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
