// The selection hilite changing on a score window of 40 staves x 100 measures x 8 eighth
// notes on the display, in the scrolled view: the selection of staves 0 to 3 moved from bar 1
// to bar 2 and back with an immediate repaint of the union of the old and new hilite only
// (BM_HiliteChangeUnion), the same change followed by a redraw of the whole score area
// (BM_HiliteChangeWholeArea, what the union saves), and the same values set again, which
// repaints nothing (BM_HiliteSameValues). Each step ends with the screen refreshed; 1000 each,
// timed one by one: median and 99th percentile in milliseconds, and the union's share of the
// score area, as counters. Needs DISPLAY.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "engine/drawing/ZonePartition.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/TimeModel.h"
#include "engine/selection/Selection.h"

#include "FenetreEcran.h"

namespace {

constexpr int kFois = 1000;
constexpr int kMesures = 100;

struct Fenetre {
  DocumentPartition* doc = nullptr;
  Fenetre() {
    static char home[] = "/tmp/tessaro-selection-hilite-bench-XXXXXX";
    doc = benchscore::OuvreFenetreGrandePartition(home, kMesures);
    if (doc == nullptr) return;
    if (IsVueMode1(doc->currentScore)) BasculeVueMode1(doc);
    RedessinePartition(doc, 15);
    benchscore::AfficheEcran();
  }
  // Staves 0 to 3 over bar `bar`, stored as the bar commands store it.
  void Selectionne(int32_t bar, int32_t redrawNow) const {
    PartitionHandle score = doc->currentScore;
    SetScoreSelection(doc, 0, GetTempsDebutMesure(score, bar) - 2, GetTempsDebutMesure(score, bar + 1) - 2, 3,
                      redrawNow);
  }
  Rect Hilite() const {
    PartitionHandle score = doc->currentScore;
    LongRect s{(*score)->selectionStart, (*score)->selectionEnd, (*score)->firstSelectedStaff,
               (*score)->lastSelectedStaff};
    Rect r{};
    GetSelectionHiliteRect(doc, 0, &s, &r);
    return r;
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
  F().Selectionne(1, 1);
  benchscore::AfficheEcran();
  std::vector<double> ms;
  for (auto _ : state) ms = benchscore::TempsParPas(kFois, pas);
  benchscore::CompteursLatence(state, std::move(ms));
}

void PartUnion(benchmark::State& state) {
  if (F().doc == nullptr) return;
  F().Selectionne(1, 0);
  const Rect a = F().Hilite();
  F().Selectionne(2, 0);
  const Rect b = F().Hilite();
  Rect u{}, zone{};
  UnionRect(&a, &b, &u);
  ZonePartition(F().doc, 0, &zone);
  state.counters["union_share"] = static_cast<double>(u.right - u.left) * (u.bottom - u.top) /
                                  (static_cast<double>(zone.right - zone.left) * (zone.bottom - zone.top));
}

void BM_HiliteChangeUnion(benchmark::State& state) {
  Mesure(state, [](int i) { F().Selectionne(1 + (i + 1) % 2, 1); });
  PartUnion(state);
}

void BM_HiliteChangeWholeArea(benchmark::State& state) {
  Mesure(state, [](int i) {
    F().Selectionne(1 + (i + 1) % 2, 0);
    // Drawn in the window's port, as the union is.
    SetPortDocument(F().doc);
    RedessinePartition(F().doc, 15);
  });
}

void BM_HiliteSameValues(benchmark::State& state) {
  Mesure(state, [](int) { F().Selectionne(1, 1); });
}

}  // namespace

BENCHMARK(BM_HiliteChangeUnion)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HiliteChangeWholeArea)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HiliteSameValues)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
