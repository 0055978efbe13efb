// The full redraw of the scrolled view (1920 x 1080 at 72 dpi, into a 32-bit offscreen) of a
// score of 40 staves x 100 measures x 4 quarter notes, each note with a staccato, an accent and
// a tenuto and each measure with an "mf", against the same score without its marks and
// dynamics: the median and 99th percentile of 200 redraws, and the share of the two passes; then
// the same for the column a scroll step redraws.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/BenchPages.h"
#include "bench/BenchRedessin.h"
#include "engine/chords/Chords.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/links/NiveauxNuances.h"
#include "engine/markdrawing/DessinMarques.h"

namespace {

constexpr int kPorteesRedessin = 40, kMesuresRedessin = 100;
constexpr int32_t kNoireRedessin = 40320;

struct Partition {
  benchredessin::VueDefilee vue;
  explicit Partition(bool marques) {
    std::vector<testsupport::NoteGravee> notes;
    for (int i = 0; i < kMesuresRedessin * 4; ++i) notes.push_back({62 + (i * 5) % 14, testsupport::kNoire});
    vue = benchredessin::NouvellePartition(kPorteesRedessin, kMesuresRedessin, notes);
    PartitionHandle score = vue.score;
    benchredessin::Calcule(score);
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
    benchredessin::PrepareVue(vue);
    HampesAutoPartition(score);
    if (marques)
      for (int s = 0; s < kPorteesRedessin; ++s)
        AjusteMarquesPlageSelonTige((*score)->staves[s], 0, (*(*score)->staves[s])->eventCount);
    benchredessin::OuvrePort(&vue);
    Redessine();
    if (marques) benchredessin::EcritImage(vue.port);
  }
  ~Partition() { benchredessin::Ferme(&vue); }
  void Redessine() { benchredessin::RedessineVue(vue); }
  // The column a scroll of 64 pixels to the right brings into view.
  void RedessineColonne() {
    const Rect colonne{0, benchredessin::kLargeur - 64, benchredessin::kHauteur, benchredessin::kLargeur};
    DrawScoreView(vue.doc, vue.port, &colonne);
  }
};

// 200 redraws; the median and the 99th percentile in ms as counters.
void Mesure(benchmark::State& state, bool marques) {
  benchpages::CableDessin();
  Partition p(marques);
  benchredessin::MesureRedessins(state, [&p] { p.Redessine(); });
}

// The same for the column of a scroll step: 200 redraws of the view's last 64 pixels.
void MesureColonne(benchmark::State& state, bool marques) {
  benchpages::CableDessin();
  Partition p(marques);
  benchredessin::MesureRedessins(state, [&p] { p.RedessineColonne(); });
}

void BM_RedrawWithMarksAndDynamics(benchmark::State& state) { Mesure(state, true); }
void BM_ScrollColumnWithMarksAndDynamics(benchmark::State& state) { MesureColonne(state, true); }
void BM_ScrollColumnWithoutMarksAndDynamics(benchmark::State& state) { MesureColonne(state, false); }
void BM_RedrawWithoutMarksAndDynamics(benchmark::State& state) { Mesure(state, false); }
BENCHMARK(BM_RedrawWithMarksAndDynamics)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_RedrawWithoutMarksAndDynamics)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_ScrollColumnWithMarksAndDynamics)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_ScrollColumnWithoutMarksAndDynamics)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
