// Key press to redrawn score area: a score window of 40 staves x 100 (or 2000) measures x 8
// eighth notes on the display, in the page view a new window opens in and in the score view,
// typing at the end of the first staff: a key-down of a note key (its note a quarter,
// completed at once) posted into the event queue and taken through the event dispatch, the
// shortcut lookup, the edit command, the insertion, the document's activation and the score
// area's redraw, until the screen holds it (BM_KeyPressToRedraw, 1000 presses, 200 on the large
// score; a chord note on a third of the small one's chords from its middle measure on); the
// same redraw with no edit is the limit (BM_RedrawOnly). Arguments: measures, view (0 the score
// view, 1 the page view), where (0 the end of the first staff, 1 a chord note on every other chord
// from its middle measure on, even ones in the page view and odd ones in the score view, the
// cursor placed, the view scrolled to it and the window's update served untimed before each
// press).
// A fourth argument of 1 gives the score slurs and ties on every staff (a slur over the first
// four eighths of each measure, a tie from the last eighth of every other measure into the next,
// shaped as the program shapes them): every chord note then reshapes a slur or a tie.
// Median and 99th percentile in milliseconds as counters, of the wall time and of the process's
// CPU time (cpu_median_ms, cpu_p99_ms: what load on a shared machine does not add to).
// Needs DISPLAY.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/Evenements.h"
#include "app/shell/FenetresDocuments.h"
#include "app/editing/SaisieClavier.h"
#include "app/editing/SaisieNotes.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/Defilement.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/ModesVue.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Portee.h"
#include "engine/score/TimeModel.h"
#include "engine/score/TempsEvenements.h"
#include "engine/selection/SelectionPlages.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/windows/IxelWindows.h"

#include "FenetreEcran.h"

namespace {

// On every staff a slur over the first four eighths of each measure and a tie from the last
// eighth of every other measure to the first of the next (given its pitch), then shaped.
void AjouteLiaisons(DocumentPartition* doc, int mesures) {
  PartitionHandle score = doc->currentScore;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    for (int32_t m = 0; m < mesures; ++m) {
      const int32_t e = m * benchscore::kPerMeasure;
      RelieSymboles(staff, e, staff, e + 3, JeuLiaisons);
      if (m % 2 != 0 || m + 1 >= mesures) continue;
      auto* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
      ev[e + 8].pitch = ev[e + 7].pitch;
      RelieSymboles(staff, e + 7, staff, e + 8, JeuLiaisons);
      SetTypeLiaison(staff, e + 7, 2);
    }
  }
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages | RecalculTemps);
  AjusteLiaisonsAutomatiques(score);
}

struct Fenetre {
  DocumentPartition* doc = nullptr;
  char home[40] = "/tmp/tessaro-key-entry-bench-XXXXXX";
  Fenetre(int mesures, bool liens) {
    doc = benchscore::OuvreFenetreGrandePartition(home, mesures);
    if (doc == nullptr) return;
    if (liens) AjouteLiaisons(doc, mesures);
    benchscore::LieToucheNoteC();
    Affiche();
  }
  static void Affiche() { benchscore::AfficheEcran(); }
};

// The events waiting, served as the event loop serves them (the updates of a cursor placed
// or a view scrolled).
void ServeEvenements() {
  EventRecord e{};
  int16_t item = 0;
  uint8_t fini = 0;
  while (GetNextEvent(everyEvent, &e, 0)) DispatchEvent(&e, &item, &fini);
}

// One window per size, opened on first use; the view is set before each run and typing goes
// on at the end of the first staff.
DocumentPartition* F(benchmark::State& state) {
  DocumentPartition* doc = nullptr;
  if (state.range(3) == 0) {
    static Fenetre petite(100, false), grande(2000, false);
    doc = state.range(0) > 100 ? grande.doc : petite.doc;
  } else {
    static Fenetre petite(100, true), grande(2000, true);
    doc = state.range(0) > 100 ? grande.doc : petite.doc;
  }
  if (doc == nullptr) return nullptr;
  // Keys go to the front window: the window of this size comes to the front.
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow)
    if (DocumentDeFenetre(w) == doc && FrontWindow() != w) SelectFenetreEtPalettes(w);
  const bool page = state.range(1) != 0;
  if (IsDocVueMode1(doc) != page) BasculeVueMode1(doc);
  PorteeHandle staff = (*doc->currentScore)->staves[0];
  SelectStaffRange(doc, GetDebutEvenement(staff, (*staff)->eventCount) + 1, 0, 1, 1);
  ServeEvenements();
  Fenetre::Affiche();
  return doc;
}

// The first event of chord k of the first staff from the middle measure on, and whether the
// chord holds the key's C (the program refuses a second one).
int32_t Accord(PartitionHandle score, int32_t mesures, int32_t k, bool* c) {
  PorteeHandle staff = (*score)->staves[0];
  const auto* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  const int32_t n = (*staff)->eventCount;
  int32_t e = GetEvenementAtTemps(staff, GetTempsDebutMesure(score, mesures / 2));
  for (int32_t a = 0; a < k && e < n; ++a) {
    while (e < n && !EvtAvanceTemps(ev[e])) ++e;
    ++e;
  }
  *c = false;
  for (int32_t j = e; j < n; ++j) {
    *c = *c || ev[j].pitch == 60;
    if (EvtAvanceTemps(ev[j])) break;
  }
  return std::min(e, n);
}

// Typing in the middle: before press i, untimed, the cursor goes to the start of chord 2i (the
// page view) or 2i + 1 (the score view) from the middle measure on, or to the next of the same
// parity when that one holds a C already; the note joins that chord. Chords are counted, not
// events: each chord note typed before moves the events after it by one.
void PlaceCurseur(benchmark::State& state, DocumentPartition* doc, int i) {
  if (state.range(2) == 0) return;
  // The last press's chord closed as the idle turn closes it once the chord delay has passed
  // (the cursor moves on); a person then places the cursor. Left pending, the next press would
  // move the cursor on from the placed one, a quarter past the chord.
  if (SaisieNotes().derniereSaisie != 0) {
    SaisieNotes().derniereSaisie = 1;
    TacheSaisieClavier();
  }
  PartitionHandle score = doc->currentScore;
  const int32_t mesures = static_cast<int32_t>(state.range(0));
  const int32_t accords = (mesures / 2) * 8 - 8;
  int32_t k = (2 * i + (state.range(1) != 0 ? 0 : 1)) % accords;
  bool c = false;
  int32_t e = Accord(score, mesures, k, &c);
  for (int32_t essai = 0; c && essai < accords / 2; ++essai) e = Accord(score, mesures, k = (k + 2) % accords, &c);
  const int32_t t = GetDebutEvenement((*score)->staves[0], e);
  // In the score view the chord is brought to a quarter of the view's width from its left
  // edge, as a chord a person clicks on: placed from the left, the view would follow the cursor
  // with it at its right margin, and the cursor moving on after each press would scroll it.
  if (!IsDocVueMode1(doc)) {
    int32_t gauche = 0, droite = 0;
    GetVisibleTimeRange(doc, &gauche, &droite);
    const int32_t quart = (droite - gauche) / 4;
    if (t < gauche + quart || t > droite - quart) DefileHorizontalement(doc, gauche - (t - quart));
  }
  SelectStaffRange(doc, t + 1, 0, 1, 1);
  ServeEvenements();
  Fenetre::Affiche();
}

// Times each of the presses; the median and the 99th percentile as counters. With `limite`,
// the same number of redraws with no edit follow in the same run: project_ms is the presses'
// median and peer_ms the redraws'.
template <class Press>
void Mesure(benchmark::State& state, DocumentPartition* doc, Press press, bool limite = false) {
  if (doc == nullptr) {
    state.SkipWithError("no display (DISPLAY) or no score window");
    return;
  }
  int presses = state.range(0) > 100 ? 200 : 1000;
  // Chord notes: one on every other chord, once (a second C on a chord is refused, and one
  // chord in twelve holds a C to begin with): a third of the chords from the middle on.
  if (state.range(2) != 0) presses = std::min<int>(presses, static_cast<int>(state.range(0) / 2 * 8 - 8) / 3);
  std::vector<double> ms, cpu;
  auto cpuMs = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  };
  for (auto _ : state) {
    for (int i = 0; i < presses; ++i) {
      // The two views type on other chords: both runs share the score.
      PlaceCurseur(state, doc, i);
      const double c0 = cpuMs();
      const auto t0 = std::chrono::steady_clock::now();
      press();
      Fenetre::Affiche();
      ms.push_back(benchscore::MsDepuis(t0));
      cpu.push_back(cpuMs() - c0);
    }
  }
  if (!cpu.empty()) {
    std::sort(cpu.begin(), cpu.end());
    state.counters["cpu_median_ms"] = cpu[cpu.size() / 2];
    state.counters["cpu_p99_ms"] = cpu[cpu.size() * 99 / 100];
  }
  std::vector<double> seul;
  for (int i = 0; limite && i < std::min(presses, 200); ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    // Into the document's port, as a key press draws: the port the dispatch left current
    // clips the window's drawing away.
    GrafPtr garde = nullptr;
    GetPort(&garde);
    SetPortDocument(doc);
    RedessinePartition(doc, 15);
    SetPort(garde);
    Fenetre::Affiche();
    seul.push_back(benchscore::MsDepuis(t0));
  }
  if (limite) {
    std::vector<double> tri = ms;
    std::sort(tri.begin(), tri.end());
    std::sort(seul.begin(), seul.end());
    state.counters["project_ms"] = tri[tri.size() / 2];
    state.counters["peer_ms"] = seul[seul.size() / 2];
  }
  benchscore::CompteursLatence(state, std::move(ms));
}

// A function of its own, so that a profiler can take the presses alone.
__attribute__((noinline)) void PresseToucheC() {
  PostEventFull(keyDown, benchscore::kToucheNoteC << 8 | 'c', activeFlag, TickCount(), nullptr);
  ServeEvenements();
}

void BM_KeyPressToRedraw(benchmark::State& state) {
  DocumentPartition* doc = F(state);
  PorteeHandle staff = doc != nullptr ? (*doc->currentScore)->staves[0] : nullptr;
  const int32_t avant = staff != nullptr ? (*staff)->eventCount : 0;
  Mesure(state, doc, [] { PresseToucheC(); }, true);
  if (staff != nullptr) state.counters["events_added"] = (*staff)->eventCount - avant;
}

void BM_RedrawOnly(benchmark::State& state) {
  DocumentPartition* doc = F(state);
  Mesure(state, doc, [doc] {
    GrafPtr garde = nullptr;
    GetPort(&garde);
    SetPortDocument(doc);
    RedessinePartition(doc, 15);
    SetPort(garde);
  });
}

}  // namespace

BENCHMARK(BM_KeyPressToRedraw)
    ->ArgsProduct({{100, 2000}, {1, 0}, {0, 1}, {0}})
    ->ArgsProduct({{100, 2000}, {1, 0}, {1}, {1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawOnly)->ArgsProduct({{100, 2000}, {1, 0}, {0}, {0}})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
