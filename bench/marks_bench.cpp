// The marks' re-placement after every stem of a score may have changed (the work after a
// transposition of the whole score): a score of 40 staves x 2000 measures x 8 eighth notes a
// measure with a staccato on every note, each staff's events flipped to their stem's twin and
// placed again off the lines (`AjusteMarquesPlageSelonTige` from 0 to the event count).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "BenchScore.h"
#include "engine/CablageMoteur.h"
#include "engine/ObservateursMoteur.h"
#include "engine/markdrawing/DessinMarques.h"
#include "engine/stafftypes/Ligatures.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/layout/Zoom.h"
#include "engine/score/ReglagesGeneraux.h"

namespace {

struct Banc {
  DocumentPartition* doc = nullptr;
  Banc() {
    ObservateursModele t = Observateurs();
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    CableSymbolesPortee();
    CableLigatures();
    CablePorteeNotes();
    doc = benchscore::NouveauDocument();
    PartitionHandle score = doc->currentScore;
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    HampesAutoPartition(score);
    for (int s = 0; s < benchscore::kPortees; ++s) {
      PorteeHandle staff = (*score)->staves[s];
      for (int32_t n = 0; n < (*staff)->eventCount; ++n) AjouteMarqueEvenement(staff, n, 60, 0, 0, 0, false);
    }
    SetZoomFromView(score);
    ReglagesGeneraux().AjusteOrnementsSelonSensTige = 1;  // the preference's default
  }
  ~Banc() { benchscore::LibereDocument(doc); }
};

void BM_ReplaceEveryMarkAfterAStemChange(benchmark::State& state) {
  Banc b;
  PartitionHandle score = b.doc->currentScore;
  for (auto _ : state) {
    for (int s = 0; s < benchscore::kPortees; ++s) {
      PorteeHandle staff = (*score)->staves[s];
      AjusteMarquesPlageSelonTige(staff, 0, (*staff)->eventCount);
    }
  }
  state.counters["marks"] = static_cast<double>(benchscore::kPortees) * benchscore::kMesures * benchscore::kParMesure;
}
BENCHMARK(BM_ReplaceEveryMarkAfterAStemChange)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
