// The full redraw of the scrolled view (1920 x 1080 at 72 dpi, into a 32-bit offscreen) of a
// score of 40 staves x 100 measures x 4 quarter notes, each note with a staccato, an accent and
// a tenuto and each measure with an "mf", against the same score without its marks and
// dynamics: the median and 99th percentile of 200 redraws, and the share of the two passes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/BenchMusicFont.h"
#include "bench/BenchPages.h"
#include "engine/CablageMoteur.h"
#include "engine/ObservateursMoteur.h"
#include "engine/chords/Chords.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/layout/Layout.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/marks/dessin/DessinMarques.h"
#include "engine/score/Recalcul.h"
#include "engine/score/Score.h"
#include "engine/stafftypes/Ligatures.h"
#include "engine/stafftypes/StaffTypes.h"
#include "tests/support/PartitionGravee.h"
#include "toolkit/drawing/IxelPorts.h"

namespace {

constexpr int16_t kLargeurRedessin = 1920, kHauteurRedessin = 1080, kDpiRedessin = 72;
constexpr int kPorteesRedessin = 40, kMesuresRedessin = 100;
constexpr int32_t kNoireRedessin = 40320;

struct Partition {
  DocumentPartition* doc = nullptr;
  PortRecord* port = nullptr;
  explicit Partition(bool marques) {
    PartitionHandle score = nullptr;
    doc = testsupport::NouveauDocumentMesures(kMesuresRedessin, &score);
    SetSignatureMesure(score, 0, 4, 4);
    std::vector<testsupport::NoteGravee> notes;
    for (int i = 0; i < kMesuresRedessin * 4; ++i) notes.push_back({62 + (i * 5) % 14, testsupport::kNoire});
    for (int s = 0; s < kPorteesRedessin; ++s) {
      PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
      SetReglagePorteeMesure(staff, 0, nullptr, nullptr, ReglageClef | ReglageSignature, 0, -1);
      testsupport::AjouteNotesGravees(staff, notes);
    }
    ReprendCalculs(score);
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    HampesAutoPartition(score);
    if (marques) {
      for (int s = 0; s < kPorteesRedessin; ++s) {
        PorteeHandle staff = (*score)->staves[s];
        for (int32_t n = 0; n < (*staff)->eventCount; ++n)
          for (int16_t kind : {60, 94, 59}) AjouteMarqueEvenement(staff, n, kind, 0, 0, 0, false);
        for (int m = 0; m < kMesuresRedessin; ++m) {
          const int16_t k = AjouteNuance(staff);
          if (k < 0) break;
          NuanceRecord* d = GetNuance(staff, k);
          InitNuance(d, 7);
          d->AreaLeft = m * 4 * kNoireRedessin;
          d->AreaRight = d->AreaLeft + kNoireRedessin;
          d->AreaTop = 6;
          d->AreaBottom = 26;
          d->Color = 1;
        }
      }
    }
    testsupport::PrepareVueDefilee(doc, kDpiRedessin, kLargeurRedessin, kHauteurRedessin);
    HampesAutoPartition(score);
    if (marques)
      for (int s = 0; s < kPorteesRedessin; ++s)
        AjusteMarquesPlageSelonTige((*score)->staves[s], 0, (*(*score)->staves[s])->eventCount);
    port = NewOffscreenPort(kLargeurRedessin, kHauteurRedessin, 32, 1);
    Redessine();
  }
  ~Partition() {
    DisposePort(port);
    testsupport::LiberePartitionGravee(doc);
  }
  void Redessine() {
    const Rect tout{0, 0, kHauteurRedessin, kLargeurRedessin};
    DrawScoreView(doc, port, &tout);
  }
};

void Prepare() { benchpages::CableDessin(); }

// 200 redraws; the median and the 99th percentile in ms as counters.
void Mesure(benchmark::State& state, bool marques) {
  Prepare();
  Partition p(marques);
  std::vector<double> ms;
  for (auto _ : state) {
    const auto debut = std::chrono::steady_clock::now();
    p.Redessine();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count());
  }
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

void BM_RedrawWithMarksAndDynamics(benchmark::State& state) { Mesure(state, true); }
void BM_RedrawWithoutMarksAndDynamics(benchmark::State& state) { Mesure(state, false); }
BENCHMARK(BM_RedrawWithMarksAndDynamics)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_RedrawWithoutMarksAndDynamics)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
