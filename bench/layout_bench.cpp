// Page layout of a score of 40 staves x 2000 measures x 8 eighth notes a measure on A4
// pages: the whole layout, and the relayout after one note is added at measure 1000 (the
// work a keystroke costs: the measure table and the pages from the edited one on, the later
// ones taken back once their breaks come out as before).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/prefs/MargesPage.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"

namespace {

constexpr int kPortees = 40;
constexpr int kMesures = 2000;
constexpr int kParMesure = 8;
constexpr int kMesureEditee = 1000;
constexpr int32_t kCroche = kTicksRonde / kParMesure;

struct Banc {
  DocumentPartition doc{};
  PartitionHandle score = nullptr;
  PageSetup ps{};
  InfoPapier papier{0, 72, 72, Rect{0, 0, 842, 595}};

  Banc() {
    score = NouvellePartition(nullptr);
    SuspendCalculs(score);
    AjouteMesuresFin(score, kMesures);
    (*score)->measureCount = kMesures;
    for (int i = 0; i < kPortees; i++) CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
    for (int s = 0; s < kPortees; s++) {
      PorteeHandle staff = (*score)->staves[s];
      for (int32_t i = 0; i < kMesures * kParMesure; i++) {
        int32_t n = (*staff)->eventCount;
        if (!InsereEvenement(staff, n)) break;
        InitSymbole(&reinterpret_cast<EvenementRecord*>(*(*staff)->events)[n], 60 + (i % 12), kCroche);
      }
    }
    ReprendCalculs(score);
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    doc.currentScore = score;
    InitReglagesPage(&ps, 0);
    Rect r{};
    GetRectPapierEchelle(&ps, &papier, &r);
    papier.paper = r;
  }
  ~Banc() {
    LibereMiseEnPage(score);
    LiberePartition(score);
  }
  void Entier() { CalculeMiseEnPage(&doc, &ps, &papier); }
};

void BM_LayoutWholeScore(benchmark::State& state) {
  Banc b;
  for (auto _ : state) b.Entier();
  state.counters["pages"] = NbEntreesTablePages(b.score);
}
BENCHMARK(BM_LayoutWholeScore)->Unit(benchmark::kMillisecond);

// A chord note on staff 0 at measure 1000 comes and goes; only its coming is timed.
void BM_RelayoutAfterNoteAtMeasure1000(benchmark::State& state) {
  Banc b;
  PorteeHandle staff = (*b.score)->staves[0];
  const int32_t t = GetTempsDebutMesure(b.score, kMesureEditee);
  double entier = 0, pages = 0, relayout = 0;
  int64_t tours = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto a = std::chrono::steady_clock::now();
    b.Entier();
    entier += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
    ++tours;
    EvenementRecord note{};
    InitSymbole(&note, 64, kCroche);
    state.ResumeTiming();
    const auto debut = std::chrono::steady_clock::now();
    const int32_t n = InsereNoteDansAccord(staff, &note, t);
    InvalideCalculsPartition(b.score, RecalculHorizontal | RecalculTemps);
    RecalculePartition(b.score, RecalculHorizontal | RecalculTemps);
    const auto c = std::chrono::steady_clock::now();
    // As the recomputation calls it after a typed note: the edited measure is the last changed.
    CalculeMiseEnPageDepuis(&b.doc, &b.ps, &b.papier, kMesureEditee, kMesureEditee);
    pages += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - c).count();
    relayout += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count();
    state.PauseTiming();
    if (n >= 0) SupprimeEvenement(staff, n);
    InvalideCalculsPartition(b.score, RecalculHorizontal | RecalculTemps);
    RecalculePartition(b.score, RecalculHorizontal | RecalculTemps);
    state.ResumeTiming();
  }
  state.counters["whole_ms"] = entier / static_cast<double>(tours);
  state.counters["pages_ms"] = pages / static_cast<double>(tours);
  state.counters["ratio"] = pages / entier;
  // Beside the whole layout of the same run.
  state.counters["project_ms"] = relayout / static_cast<double>(tours);
  state.counters["peer_ms"] = entier / static_cast<double>(tours);
}
BENCHMARK(BM_RelayoutAfterNoteAtMeasure1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
